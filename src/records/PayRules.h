#pragma once

#include "common/DateTime.h"
#include "data/Rights.h"

#include <optional>
#include <string>

namespace zorv::db {
class Connection;
}
namespace zorv::data {
class Dataset;
class TdmMain;
} // namespace zorv::data

namespace zorv::records {

// The rules of the pay-history records (qryEmpPay, table PayHist): the pay
// check of a save, the pay calculation by basis, the pay-grade handler and
// the copy of the pay fields to the employee's master row. The calculation
// works on a plain PayRecord; the functions on a dataset read and write its
// current row, which must be in edit or insert state.

/// Numbered messages of the pay check.
inline constexpr int kPayEndsBeforeStart = 818; ///< DToDate before FromDate
inline constexpr int kPayPeriodMissing = 510;   ///< PayPeriod empty

/// The fields of one PayHist row that the pay rules read or fill.
struct PayRecord {
    std::string staffNo;
    std::optional<Date> fromDate; ///< FromDate; 30/12/1899 reads as none
    std::optional<Date> toDate;   ///< DToDate; 30/12/1899 reads as none
    std::string payBasis;         ///< "Salary", "Hourly", "Shift", "Daily" or other
    std::string payPeriod;        ///< "Weekly", "2 Weekly", "3 Weekly", "4 Weekly", "Monthly"
    double nPay = 0;              ///< annual amount, hourly or daily rate, or shift pay
    double contractualHours = 0;
    double hourlyRate = 0;
    double monthlyPay = 0; ///< the pay per pay period
    double timeHalf = 0;
    double doubleTime = 0;
    std::string allowOvertime;
    std::string grade;    ///< AGrade
    std::string point;    ///< APoint: the caption of a pay-scale point
    std::string currency; ///< ACurrency
    std::string pension;
};

/// The numbered message that refuses the record (818 when DToDate is before
/// FromDate, else 510 when PayPeriod is empty); nothing when it passes.
std::optional<int> payRecordRefusal(const PayRecord& pay);

/// The pay calculation by PayBasis, rounded to cents, with the periods of
/// PAYPER.INI read now (engine::PayPerPeriod):
///   Salary  MonthlyPay = pay per period of NPay, HourlyRate = NPay / (hours x Weekly)
///   Hourly  HourlyRate = NPay, MonthlyPay = pay per period of HourlyRate
///   Shift   HourlyRate = NPay / hours, MonthlyPay = NPay
///   Daily   HourlyRate = NPay / hours, MonthlyPay = pay per period of NPay
///   other   MonthlyPay, HourlyRate, TimeHalf and DoubleTime 0.
/// TimeHalf and DoubleTime are 1.5 and 2 times HourlyRate. A division by
/// hours that are not above 0 gives HourlyRate 0.
void calculatePay(PayRecord& pay);

/// What the pay-grade handler takes from the reference tables for a grade
/// and a point on its scale.
struct PayScaleEntry {
    double pointPay = 0;    ///< the PAYSCALE column that LABEL names for the point
    std::string currency;   ///< PAYSCALE.ACurrency
    double weeklyHours = 0; ///< PAYSCALE.BWeeklyHours when above 0, else COMPINFO.HoursPerWeek
};

/// The pay-scale entry of grade and point, read on global (the database
/// holding PAYSCALE, LABEL and COMPINFO). Nothing when either is empty, the
/// grade has no PAYSCALE row, the point no LABEL row (TableName "payscale",
/// Caption = point), or that row's FieldName is no column of PAYSCALE (then
/// logged). Throws DatabaseError.
std::optional<PayScaleEntry> readPayScale(db::Connection& global, const std::string& grade, const std::string& point);

/// The pay-grade handler on a record: NPay and ACurrency from the entry; an
/// empty PayBasis becomes "Salary", PayPeriod "Monthly", AllowOvertime "No";
/// ContractualHours the weekly hours (Salary, Hourly) or a fifth of them
/// (Daily, Shift); then the pay calculation. Without an entry only the pay
/// calculation runs.
void applyPayScale(PayRecord& pay, const std::optional<PayScaleEntry>& entry);

/// zorvweb.ini [General] <first character of PayPeriod>PayFormula: a formula
/// of table tMntFmla (by IFormula when the value is a number, else by ADESC
/// with case ignored), read on global. There is no formula component here:
/// a named formula is logged once per process as not evaluated, one that is
/// not found as not found, and the calculation by basis applies. The key is
/// never changed. Never throws.
void noteUnevaluatedPayFormula(db::Connection& global, const std::string& payPeriod) noexcept;

/// The statement that copies the pay fields of a saved pay record to its
/// employee's master row (PayBasis, PayPeriod, NPay, ContractualHours,
/// AllowOvertime and AGrade by name, APoint to PointOnScale, ACurrency to
/// ACurrency, Pension to Spare4), with bound values. It is meant to run in
/// the transaction that saves the pay record and to change exactly one row;
/// columns master lacks in the employee database are left out. Throws
/// DatabaseError when the catalogue cannot be read.
data::BoundSql employeePayCopy(db::Connection& employee, const PayRecord& pay);

// --- on the current row of a qryEmpPay dataset --------------------------------

/// The pay fields of the current row (empty texts and 0 for nulls).
PayRecord readPayRecord(const data::Dataset& payHist);

/// Writes the pay fields back to the current row (in edit or insert state):
/// the calculated rates always, the others where they differ from the row;
/// fields the dataset lacks are skipped.
void writePayRecord(data::Dataset& payHist, const PayRecord& pay);

/// The databases the pay rules read.
struct PayDatabases {
    db::Connection& reference; ///< PAYSCALE, LABEL, COMPINFO: the system's global database, as the look-ups
    db::Connection& formulas;  ///< tMntFmla: the HR global database
    db::Connection& employee;  ///< master: the session's employee database
};

/// The connections of dmMain's current request (an employee database must
/// be connected).
PayDatabases payDatabases(data::TdmMain& dmMain);

/// What the pay check of a save decided.
struct PayCheck {
    std::optional<int> refusal;  ///< numbered message; the row is then untouched
    data::BoundSql employeeCopy; ///< the step to run in the save's transaction
};

/// The pay check of a save on the current row of payHist (in edit or insert
/// state): refused (818, 510) with nothing changed; else SDay, DayName,
/// SMonth and SYear from FromDate, LActive "True", the pay formula note and
/// the pay calculation are written to the row, and the copy to the employee
/// row is returned for the save's transaction. Throws DatabaseError.
PayCheck CheckPayRecord(data::Dataset& payHist, const PayDatabases& databases);

/// The pay-grade handler (a change of the pay grade or the scale point) on
/// the current row of payHist; does nothing unless it is in edit or insert
/// state. Throws DatabaseError.
void OnPayGradeChange(data::Dataset& payHist, const PayDatabases& databases);

} // namespace zorv::records
