/*
 * Writes an employee's master record and the rows that hang off it. addMasterRecords adds the
 * MASTER row from the Employee, with leave remaining derived from carry-over, allowance and days
 * taken, then one MASTERA row, then calls addPayHistory and addCareer. The pay history holds the
 * current pay from the last increment date. When the employee joined before that date and is above
 * point 1, it also holds the previous point's pay up to the day before. The career rows record
 * joining, that increment and leaving. Every keyed row takes the next value of context.keys, so
 * keys follow the order of writing.
 */
#include "tools/DemoRecords.h"

#include "tools/RowValues.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

namespace zorv::admin {

namespace {

constexpr double kWeeksPerYear = 52;
constexpr double kMonthsPerYear = 12;

TableRows& masterTable(DatabaseContent& db)
{
    // db.table pairs these names with the values of each add by position, so addMasterRecords must
    // list its values in exactly this order.
    return db.table("MASTER",
                    {"STAFFNO",       "FORENAMES",       "SURNAME",        "ATITLE",         "POSTNAME",
                     "DOB",           "AGE",             "ABSCLASS",       "ISCHEMEID",      "LMANHOL",
                     "AGRADE",        "NWTE",            "DSCHEFFDATE",    "DATEOFJOIN",     "DATEOFLEAVING",
                     "CONTRACTENDDATE", "LEAVECF",       "LEAVEALLOWANCE", "LEAVETAKEN",     "LEAVEREMAINING",
                     "NEXTRADAYS",    "CONTRACTUALHOURS", "PAYBASIS",      "PAYPERIOD",      "NPAY",
                     "ALLOWOVERTIME", "POINTONSCALE",    "ACURRENCY",      "SPARE4",         "GENDER",
                     "KNOWNAS",       "MARITALSTATUS",   "ADDRESS1",       "ADDRESS2",       "ADDRESS3",
                     "ADDRESS4",      "ADDRESS5",        "ADDRESS6",       "HOMETEL",        "EMAIL",
                     "DEPARTMENT",    "DIVISION",        "JOBTITLE",       "ALOCATION",      "CONTRACTTYPE",
                     "USER1",         "USER2",           "USERNO2",        "USERDATE1",      "REENGAGE"});
}

TableRows& payTable(DatabaseContent& db)
{
    // The last four columns are filled from dateParts of FROMDATE, appended after the other
    // values.
    return db.table("PAYHIST", {"STAFFNO", "IKEY", "FROMDATE", "DTODATE", "NPAY", "PAYBASIS", "PAYPERIOD",
                                "CONTRACTUALHOURS", "HOURLYRATE", "MONTHLYPAY", "TIMEHALF", "DOUBLETIME",
                                "ALLOWOVERTIME", "AGRADE", "APOINT", "ACURRENCY", "PENSION", "LACTIVE", "SDAY",
                                "DAYNAME", "SMONTH", "SYEAR"});
}

std::string pointName(int point) { return fmt::format("Point {}", point); }

/// The grade and point as recorded: empty for an ungraded new starter.
std::string gradeOf(const Employee& e) { return e.ungraded ? std::string() : e.grade; }
std::string pointOf(const Employee& e, int point) { return e.ungraded ? std::string() : pointName(point); }

double hourlyRate(const Employee& e, double pay)
{
    // Salaried pay is annual: 39000 over 37.5 hours a week gives 39000 / (37.5 * 52) = 20.00 an
    // hour.
    return e.payBasis == "Hourly" ? pay : pay / (e.weeklyHours * kWeeksPerYear);
}

double monthlyPay(const Employee& e, double pay)
{
    // At 20.00 an hour for 37.5 hours this gives 20 * 37.5 * 52 / 12 = 3250; salaried pay is
    // simply divided by twelve.
    return e.payBasis == "Hourly" ? pay * e.weeklyHours * kWeeksPerYear / kMonthsPerYear : pay / kMonthsPerYear;
}

void addPayRow(RecordContext& context, const Employee& e, const Date& from, std::optional<Date> to, double pay,
               int point, bool active)
{
    // Values follow payTable's columns up to LACTIVE. TIMEHALF and DOUBLETIME are 1.5 and 2 times
    // the hourly rate, and a missing end date is stored as null, which leaves the row open.
    db::Params row = {e.staffNo,
                      context.keys.next(),
                      dateValue(from),
                      to ? dateValue(*to) : db::Value(),
                      money(pay),
                      e.payBasis,
                      e.payPeriod,
                      money(e.weeklyHours),
                      money(hourlyRate(e, pay)),
                      money(monthlyPay(e, pay)),
                      money(hourlyRate(e, pay) * 1.5),
                      money(hourlyRate(e, pay) * 2),
                      e.allowsOvertime() ? "Yes" : "No",
                      gradeOf(e),
                      pointOf(e, point),
                      "EUR",
                      "Standard scheme",
                      truth(active)};
    const db::Params parts = dateParts(from);
    // Adds SDAY, DAYNAME, SMONTH and SYEAR.
    row.insert(row.end(), parts.begin(), parts.end());
    payTable(context.db).add(std::move(row));
}

/// The current pay from the last increment date, and the pay before it.
void addPayHistory(RecordContext& context, const Employee& e)
{
    // The increment date is 1 January of the calendar's year, or the join date for someone who
    // joined later.
    const Date increment = std::max(Date{context.calendar.year(), 1, 1}, e.joined);
    // Hourly staff step by 0.35 an hour; others step by their grade's step scaled by WTE, so a
    // step of 1200 at 0.5 WTE gives 600.
    const double step = e.payBasis == "Hourly" ? 0.35 : demoGrade(e.grade).step * e.wte;
    // The earlier row exists only if there was time before the increment and a lower point to have
    // been on. It ends the day before the increment and is never active.
    if (increment > e.joined && e.point > 1)
        addPayRow(context, e, e.joined, increment.addDays(-1), e.pay - step, e.point - 1, false);
    // The current row runs to the leaving date, or stays open for staff still employed.
    addPayRow(context, e, increment, e.left, e.pay, e.point, e.isCurrent());
}

void addCareer(RecordContext& context, const Employee& e)
{
    auto& career = context.db.table("CAREER", {"STAFFNO", "IKEY", "DDATE", "AEVENT", "NEWVALUE", "OLDVALUE"});
    career.add({e.staffNo, context.keys.next(), dateValue(e.joined), "Joined", e.department, ""});
    // The Increment row uses the same date as the pay history's increment, which is the join date
    // for someone who joined this year.
    if (e.point > 1)
        career.add({e.staffNo, context.keys.next(), dateValue(std::max(Date{context.calendar.year(), 1, 1}, e.joined)),
                    "Increment", pointName(e.point), pointName(e.point - 1)});
    if (e.left)
        career.add({e.staffNo, context.keys.next(), dateValue(*e.left), "Left", "", e.department});
}

} // namespace

db::Params dateParts(const Date& date)
{
    // The order matches the date-part columns: day, weekday name, month, year.
    return {date.day, std::string(weekdayName(date)), date.month, date.year};
}

void addMasterRecords(RecordContext& context, const Employee& e, double leaveTakenDays)
{
    const Date& today = context.calendar.today();
    // For example, 3 days carried plus 25 allowance less 10.5 taken leaves 17.5.
    const double remaining = e.leaveCarried + e.leaveAllowance - leaveTakenDays;
    masterTable(context.db)
        .add({e.staffNo,
              e.forenames,
              e.surname,
              e.title,
              e.jobTitle,
              dateValue(e.birth),
              DemoCalendar::yearsBetween(e.birth, today),
              e.isCurrent() ? "Current" : "Leaver",
              e.leaveScheme,
              "False",
              gradeOf(e),
              money(e.wte),
              dateValue(e.joined),
              dateValue(e.joined),
              e.left ? dateValue(*e.left) : db::Value(),
              e.contractEnd ? dateValue(*e.contractEnd) : db::Value(),
              money(e.leaveCarried),
              money(e.leaveAllowance),
              money(leaveTakenDays),
              money(remaining),
              money(0),
              money(e.weeklyHours),
              e.payBasis,
              e.payPeriod,
              money(e.pay),
              e.allowsOvertime() ? "Yes" : "No",
              pointOf(e, e.point),
              "EUR",
              "Standard scheme",
              e.gender,
              e.forenames,
              e.maritalStatus,
              e.address,
              "",
              e.town,
              "Demo County",
              "",
              "",
              e.phone,
              e.email,
              e.department,
              e.division,
              e.jobTitle,
              e.location,
              e.contractType,
              e.manager,
              "",
              e.post,
              nullptr,
              "Tru"});
    // MASTERA takes its key before the pay and career rows take theirs.
    context.db.table("MASTERA", {"STAFFNO", "IKEY"}).add({e.staffNo, context.keys.next()});
    addPayHistory(context, e);
    addCareer(context, e);
}

} // namespace zorv::admin
