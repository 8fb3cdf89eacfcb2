/*
 * Applies the pay rules to a pay-history record. It reads the record's fields into a PayRecord,
 * derives the hourly, monthly, time-and-a-half and double-time rates from the pay and its basis,
 * and writes the results back. CheckPayRecord refuses an invalid record, recalculates the rest,
 * and returns an update that copies the pay fields onto the employee's MASTER row.
 * OnPayGradeChange reloads pay, currency and hours from the pay scale of the chosen grade and
 * point. Every field access checks hasField first, so a missing field reads as empty and is not
 * written. Problems with formulas and scale labels are logged once per process through a set
 * guarded by a mutex.
 */
#include "records/PayRules.h"

#include "common/Ini.h"
#include "common/ProgramFolder.h"
#include "common/Text.h"
#include "data/Aliases.h"
#include "data/Dataset.h"
#include "data/TdmMain.h"
#include "data/db/Catalogue.h"
#include "data/db/Connection.h"
#include "data/db/Decimal.h"
#include "engine/PayPerPeriod.h"
#include "log/ErrorLog.h"
#include "session/ServerConfig.h"

#include <array>
#include <cmath>
#include <mutex>
#include <set>

namespace zorv::records {

namespace {

constexpr double kTimeAndAHalf = 1.5;
constexpr double kDoubleTime = 2;
constexpr double kWorkingDaysPerWeek = 5;
constexpr int kMoneyScale = 2;
constexpr double kCentsPerUnit = 100;
constexpr const char* kLogContext = "PayRules";

constexpr std::array<const char*, 7> kLongDayNames = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                                      "Friday", "Saturday", "Sunday"};

/// numerator / denominator, 0 when the denominator is not above 0.
double dividedBy(double numerator, double denominator) { return denominator > 0 ? numerator / denominator : 0; }

/// The overtime rates are multiples of the rate in whole cents, so that
/// 13.33 x 1.5 gives 20.00 as on paper.
void setRates(PayRecord& pay, double hourlyRate, double monthlyPay)
{
    // Example: 13.333 an hour is 1333 cents, so the rate is 13.33. Time and a half is
    // round(1999.5) = 2000 cents, 20.00, and double time is 26.66.
    const double cents = std::round(hourlyRate * kCentsPerUnit);
    pay.hourlyRate = cents / kCentsPerUnit;
    pay.monthlyPay = engine::roundToCents(monthlyPay);
    pay.timeHalf = std::round(cents * kTimeAndAHalf) / kCentsPerUnit;
    pay.doubleTime = std::round(cents * kDoubleTime) / kCentsPerUnit;
}

double perPeriod(const PayRecord& pay, double amount)
{
    return engine::PayPerPeriod(pay.payBasis, pay.payPeriod, pay.contractualHours, amount);
}

// applyPayScale gives these bases daily hours, the weekly hours divided by five.
bool isDaysBasis(const std::string& basis) { return basis == "Daily" || basis == "Shift"; }

// applyPayScale gives these bases the scale's weekly hours.
bool isHoursBasis(const std::string& basis) { return basis == "Salary" || basis == "Hourly"; }

void fillBlank(std::string& value, const char* def)
{
    // A value holding only spaces also counts as blank.
    if (trim(value).empty())
        value = def;
}

/// Logs message under the pay rules once per process.
void logOnce(const std::string& message) noexcept
{
    // The statics are shared by all callers, and the mutex guards the set. The lock is released
    // before logError runs.
    static std::mutex mutex;
    static std::set<std::string> logged;
    try {
        const std::lock_guard lock(mutex);
        if (!logged.insert(message).second)
            return;
    } catch (...) {
        // A throw while recording the message drops it, so nothing escapes the noexcept.
        return;
    }
    logError(kLogContext, message);
}

std::optional<Date> dateOf(const data::Dataset& row, std::string_view field)
{
    // A missing field, a null and the zero date all count as no date.
    if (!row.hasField(field) || row.field(field).isNull())
        return std::nullopt;
    const Date date = row.field(field).asDate();
    if (date == kZeroDate)
        return std::nullopt;
    return date;
}

std::string textOf(const data::Dataset& row, std::string_view field)
{
    return row.hasField(field) ? row.fieldText(field) : std::string();
}

double numberOf(const data::Dataset& row, std::string_view field)
{
    // Blank text also counts as 0, so asDouble only sees non-blank text.
    if (!row.hasField(field) || row.field(field).isNull() || trim(row.fieldText(field)).empty())
        return 0;
    return row.field(field).asDouble();
}

db::Value money(double amount)
{
    // Money is held to two decimals; an amount that Decimal cannot hold becomes null.
    if (const auto value = db::Decimal::fromDouble(amount, kMoneyScale))
        return *value;
    return nullptr;
}

void setIfPresent(data::Dataset& row, std::string_view field, db::Value value)
{
    if (row.hasField(field))
        row.setField(field, std::move(value));
}

void writeDateParts(data::Dataset& payHist, const std::optional<Date>& from)
{
    if (!from)
        return;
    setIfPresent(payHist, "SDay", from->day);
    // at() throws when weekday() falls outside the seven names.
    setIfPresent(payHist, "DayName", kLongDayNames.at(static_cast<size_t>(from->weekday())));
    setIfPresent(payHist, "SMonth", from->month);
    setIfPresent(payHist, "SYear", from->year);
}

bool isEditing(const data::Dataset& dataset)
{
    return dataset.state() == data::DatasetState::Edit || dataset.state() == data::DatasetState::Insert;
}

/// The PAYSCALE column LABEL names for the point; nothing when there is no
/// such LABEL row or it names no column of PAYSCALE (logged).
std::optional<std::string> pointColumn(db::Connection& global, const std::string& point)
{
    // LABEL maps a point's caption to the PAYSCALE column that holds its pay. The caption is
    // matched exactly and the table name in any case.
    const db::ResultSet labels =
        global.query("select FIELDNAME from LABEL where upper(TABLENAME) = 'PAYSCALE' and CAPTION = ?", {point});
    if (labels.empty())
        return std::nullopt;
    const std::string column = trim(labels[0][0].asString());
    // The column name is written into the text of the select in readPayScale, not bound, so it
    // must name a real column.
    if (db::columnExists(global, "PAYSCALE", column))
        return column;
    logOnce("The pay-scale point \"" + point + "\" names \"" + column + "\", which is no column of PAYSCALE");
    return std::nullopt;
}

double companyWeeklyHours(db::Connection& global)
{
    // Only the first row is read; no row or a null gives 0.
    const db::ResultSet rows = global.query("select HOURSPERWEEK from COMPINFO");
    if (rows.empty() || rows[0][0].isNull())
        return 0;
    return rows[0][0].asDouble();
}

std::optional<std::string> formulaDescription(db::Connection& global, const std::string& name)
{
    // A name that parses as a whole number is read as IFORMULA. Any other name is matched against
    // ADESC, trimmed and in any case.
    const auto number = parseWholeNumber(name);
    const db::ResultSet rows =
        number ? global.query("select ADESC from TMNTFMLA where IFORMULA = ?", {*number})
               : global.query("select ADESC from TMNTFMLA where upper(ADESC) = upper(?)", {trim(name)});
    if (rows.empty())
        return std::nullopt;
    return rows[0][0].asString();
}

} // namespace

std::optional<int> payRecordRefusal(const PayRecord& pay)
{
    // Checked in this order, so a record with both problems reports the dates. Missing dates never
    // refuse a record.
    if (pay.toDate && pay.fromDate && *pay.toDate < *pay.fromDate)
        return kPayEndsBeforeStart;
    if (trim(pay.payPeriod).empty())
        return kPayPeriodMissing;
    return std::nullopt;
}

void calculatePay(PayRecord& pay)
{
    // Salary divides the pay by hours times the weekly periods per year: were that 52, 26000 over
    // 40 hours gives 12.50. Hourly takes the pay as the rate. Shift keeps the pay unconverted as
    // the monthly figure. An unknown basis sets every rate to 0.
    const double hours = pay.contractualHours;
    if (pay.payBasis == "Salary") {
        const double weekly = engine::readPayPeriodsPerYear().weekly;
        setRates(pay, dividedBy(pay.nPay, hours * weekly), perPeriod(pay, pay.nPay));
    } else if (pay.payBasis == "Hourly") {
        setRates(pay, pay.nPay, perPeriod(pay, pay.nPay));
    } else if (pay.payBasis == "Shift") {
        setRates(pay, dividedBy(pay.nPay, hours), pay.nPay);
    } else if (pay.payBasis == "Daily") {
        setRates(pay, dividedBy(pay.nPay, hours), perPeriod(pay, pay.nPay));
    } else {
        setRates(pay, 0, 0);
    }
}

std::optional<PayScaleEntry> readPayScale(db::Connection& global, const std::string& grade, const std::string& point)
{
    // Blank grade or point gives nothing, and applyPayScale then only recalculates.
    if (trim(grade).empty() || trim(point).empty())
        return std::nullopt;
    const auto column = pointColumn(global, point);
    if (!column)
        return std::nullopt;
    const db::ResultSet rows =
        global.query("select " + *column + ", ACURRENCY, BWEEKLYHOURS from PAYSCALE where GRADE = ?", {grade});
    if (rows.empty())
        return std::nullopt;
    const db::Row& row = rows[0];
    PayScaleEntry entry;
    entry.pointPay = row[0].isNull() ? 0 : row[0].asDouble();
    entry.currency = row[1].asString();
    entry.weeklyHours = row[2].isNull() ? 0 : row[2].asDouble();
    // Zero, negative or null scale hours fall back to the company's HOURSPERWEEK.
    if (entry.weeklyHours <= 0)
        entry.weeklyHours = companyWeeklyHours(global);
    return entry;
}

void applyPayScale(PayRecord& pay, const std::optional<PayScaleEntry>& entry)
{
    // With no scale entry the record keeps its own pay and hours.
    if (entry) {
        pay.nPay = entry->pointPay;
        pay.currency = entry->currency;
        // Blanks are filled before the basis is tested, so a blank basis becomes Salary and takes
        // the weekly hours.
        fillBlank(pay.payBasis, "Salary");
        fillBlank(pay.payPeriod, "Monthly");
        fillBlank(pay.allowOvertime, "No");
        if (isHoursBasis(pay.payBasis))
            pay.contractualHours = entry->weeklyHours;
        else if (isDaysBasis(pay.payBasis))
            pay.contractualHours = engine::roundToCents(entry->weeklyHours / kWorkingDaysPerWeek);
    }
    calculatePay(pay);
}

void noteUnevaluatedPayFormula(db::Connection& global, const std::string& payPeriod) noexcept
{
    try {
        if (payPeriod.empty())
            return;
        // The key takes the pay period's first letter as written: Monthly gives MPayFormula.
        const std::string key = payPeriod.substr(0, 1) + "PayFormula";
        const std::string name = Ini(zorvwebIniPath()).readString("General", key, "");
        if (trim(name).empty())
            return;
        const std::string where = " (zorvweb.ini [General] " + key + ")";
        if (const auto description = formulaDescription(global, name))
            logOnce("Formula " + *description + where + " not evaluated: no formula component; the pay is " +
                    "calculated by its basis");
        else
            logOnce("Formula " + name + where + " not found");
    } catch (const std::exception& error) {
        logOnce(std::string("The pay formula could not be looked up: ") + error.what());
    }
}

data::BoundSql employeePayCopy(db::Connection& employee, const PayRecord& pay)
{
    // Only the columns MASTER has are set, in this order.
    const std::pair<const char*, db::Value> columns[] = {
        {"PAYBASIS", pay.payBasis},
        {"PAYPERIOD", pay.payPeriod},
        {"NPAY", money(pay.nPay)},
        {"CONTRACTUALHOURS", money(pay.contractualHours)},
        {"ALLOWOVERTIME", pay.allowOvertime},
        {"AGRADE", pay.grade},
        {"POINTONSCALE", pay.point},
        {"ACURRENCY", pay.currency},
        {"SPARE4", pay.pension},
    };
    data::BoundSql copy;
    for (const auto& [column, value] : columns) {
        if (!db::fieldExists(employee, "MASTER", column))
            continue;
        // For example, with only PAYBASIS and NPAY present this gives "update MASTER set PAYBASIS
        // = ?, NPAY = ? where STAFFNO = ?" and three parameters.
        copy.sql += (copy.sql.empty() ? "update MASTER set " : ", ") + std::string(column) + " = ?";
        copy.params.push_back(value);
    }
    // No known column gives an empty statement.
    if (copy.sql.empty())
        return {};
    copy.sql += " where STAFFNO = ?";
    copy.params.emplace_back(pay.staffNo);
    return copy;
}

PayRecord readPayRecord(const data::Dataset& payHist)
{
    PayRecord pay;
    // A field the dataset lacks reads as empty text, 0 or no date.
    pay.staffNo = textOf(payHist, "StaffNo");
    pay.fromDate = dateOf(payHist, "FromDate");
    pay.toDate = dateOf(payHist, "DToDate");
    pay.payBasis = textOf(payHist, "PayBasis");
    pay.payPeriod = textOf(payHist, "PayPeriod");
    pay.nPay = numberOf(payHist, "NPay");
    pay.contractualHours = numberOf(payHist, "ContractualHours");
    pay.hourlyRate = numberOf(payHist, "HourlyRate");
    pay.monthlyPay = numberOf(payHist, "MonthlyPay");
    pay.timeHalf = numberOf(payHist, "TimeHalf");
    pay.doubleTime = numberOf(payHist, "DoubleTime");
    pay.allowOvertime = textOf(payHist, "AllowOvertime");
    pay.grade = textOf(payHist, "AGrade");
    pay.point = textOf(payHist, "APoint");
    pay.currency = textOf(payHist, "ACurrency");
    pay.pension = textOf(payHist, "Pension");
    return pay;
}

void writePayRecord(data::Dataset& payHist, const PayRecord& pay)
{
    // What the user typed is written back only where a rule changed it, so
    // an empty field the rules left alone stays empty.
    const PayRecord shown = readPayRecord(payHist);
    auto text = [&](std::string_view field, const std::string& before, const std::string& after) {
        if (after != before)
            setIfPresent(payHist, field, after);
    };
    // Compared exactly as doubles; a changed amount is written rounded to two decimals.
    auto number = [&](std::string_view field, double before, double after) {
        if (after != before)
            setIfPresent(payHist, field, money(after));
    };
    text("PayBasis", shown.payBasis, pay.payBasis);
    text("PayPeriod", shown.payPeriod, pay.payPeriod);
    number("NPay", shown.nPay, pay.nPay);
    number("ContractualHours", shown.contractualHours, pay.contractualHours);
    text("AllowOvertime", shown.allowOvertime, pay.allowOvertime);
    text("ACurrency", shown.currency, pay.currency);
    // The derived rates are written whether or not they changed.
    setIfPresent(payHist, "HourlyRate", money(pay.hourlyRate));
    setIfPresent(payHist, "MonthlyPay", money(pay.monthlyPay));
    setIfPresent(payHist, "TimeHalf", money(pay.timeHalf));
    setIfPresent(payHist, "DoubleTime", money(pay.doubleTime));
}

PayDatabases payDatabases(data::TdmMain& dmMain)
{
    // The reference connection uses the global alias of the configured system, the formula
    // connection uses the shared global alias, and the employee connection uses the employee
    // alias.
    const char* reference = data::alias::globalFor(session::serverSettings().systemName());
    return {dmMain.connection(reference), dmMain.connection(data::alias::kGlobal),
            dmMain.connection(dmMain.employeeAlias())};
}

PayCheck CheckPayRecord(data::Dataset& payHist, const PayDatabases& databases)
{
    PayRecord pay = readPayRecord(payHist);
    // A refused record is left unchanged and no copy is returned.
    if (const auto refusal = payRecordRefusal(pay))
        return {refusal, {}};
    // The date parts and LActive are written before recalculating. The formula note only logs, and
    // the rates come from the record's own basis.
    writeDateParts(payHist, pay.fromDate);
    setIfPresent(payHist, "LActive", "True");
    noteUnevaluatedPayFormula(databases.formulas, pay.payPeriod);
    calculatePay(pay);
    writePayRecord(payHist, pay);
    return {std::nullopt, employeePayCopy(databases.employee, pay)};
}

void OnPayGradeChange(data::Dataset& payHist, const PayDatabases& databases)
{
    // Outside edit or insert state nothing is read or written.
    if (!isEditing(payHist))
        return;
    PayRecord pay = readPayRecord(payHist);
    // The scale found for the grade and point replaces the pay and currency, then the rates are
    // recalculated.
    applyPayScale(pay, readPayScale(databases.reference, pay.grade, pay.point));
    noteUnevaluatedPayFormula(databases.formulas, pay.payPeriod);
    writePayRecord(payHist, pay);
}

} // namespace zorv::records
