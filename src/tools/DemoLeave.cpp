/*
 * Gives every demo employee the leave allowance that the leave library computes. LeaveTables reads
 * the leave year from the first PARAMS row, and the schemes, service bands and grade entitlements
 * of globalSet, once into maps. allowanceOf then feeds one employee's scheme, service dates and
 * WTE to leave::annualAllowance. applyDemoLeave rounds each result to the cent and stores it on
 * the Employee. Any error from the calculation is rethrown as std::logic_error naming the staff
 * number.
 */
#include "tools/DemoLeave.h"

#include "common/Text.h"
#include "leave/LeaveAllowance.h"
#include "leave/LeaveLookups.h"
#include "tools/RowValues.h"

#include <cmath>
#include <map>
#include <stdexcept>

namespace zorv::admin {

namespace {

// The multiplier used to round to the cent: 23.456 becomes round(2345.6) / 100 = 23.46.
constexpr double kCents = 100;

/// A row of a table by column name; null for a column the table lacks.
leave::ColumnReader readerOf(const TableRows& table, const db::Params& row)
{
    // The lambda keeps references to table and row, so it must not be called after either is gone.
    // Column names are matched without regard to case, by a linear search over the table's
    // columns.
    return [&table, &row](std::string_view column) {
        for (size_t i = 0; i < table.columns().size(); ++i) {
            if (iequals(table.columns()[i], column))
                return row[i];
        }
        return db::Value();
    };
}

leave::LeaveYear leaveYearOf(const DatabaseContent& globalSet)
{
    const TableRows& params = globalSet.table("PARAMS");
    if (params.rows().empty())
        throw std::logic_error("the demo has no leave year");
    const leave::ColumnReader column = readerOf(params, params.rows().front());
    // The start date is built from the year, month and day columns; the end date is read as a date
    // on its own.
    const Date start{static_cast<int>(column("CURRENTLEAVEYEAR").asInt()),
                     static_cast<int>(column("LEAVEYEARSTARTMONTH").asInt()),
                     static_cast<int>(column("LEAVEYEARSTARTDAY").asInt())};
    return {start, column("LEAVEYEARENDDATE").asDate()};
}

/// The leave tables of globalSet, as the leave calculation reads them.
class LeaveTables {
public:
    explicit LeaveTables(const DatabaseContent& globalSet) : year_(leaveYearOf(globalSet))
    {
        const TableRows& schemes = globalSet.table("TCMPHSCH");
        for (const db::Params& row : schemes.rows()) {
            // When a scheme id repeats, emplace keeps the first row.
            const leave::LeaveScheme scheme = leave::leaveSchemeOf(readerOf(schemes, row));
            schemes_.emplace(scheme.id, scheme);
        }
        const TableRows& bands = globalSet.table("TCMPHALL");
        for (const db::Params& row : bands.rows()) {
            const leave::ColumnReader column = readerOf(bands, row);
            // Bands are grouped under the IKEY of their row, and allowanceOf looks them up by the
            // employee's scheme id.
            bands_[static_cast<int>(column("IKEY").asInt())].push_back(
                {static_cast<int>(column("ISERVICEFROM").asInt()), static_cast<int>(column("ISERVICETO").asInt()),
                 column("IALLOWANCE").asDouble()});
        }
        const TableRows& grades = globalSet.table("PAYSCALE");
        for (const db::Params& row : grades.rows()) {
            const leave::ColumnReader column = readerOf(grades, row);
            gradeLeave_.emplace(column("GRADE").asString(), static_cast<int>(column("LEAVE").asInt()));
        }
    }

    /// As CalcLeaveAllowance computes it for a master row written from e.
    double allowanceOf(const Employee& e) const
    {
        const auto scheme = schemes_.find(e.leaveScheme);
        // An employee whose scheme is not in tCmpHSch gets 0 rather than an error.
        if (scheme == schemes_.end())
            return 0;
        const auto bands = bands_.find(e.leaveScheme);
        const leave::AllowanceSources sources{
            [&] {
                const auto grade = gradeLeave_.find(e.grade);
                if (grade == gradeLeave_.end())
                    throw leave::LeaveRuleError(leave::kNoSuchGrade);
                return grade->second;
            },
            [&](int years) {
                static const std::vector<leave::AllowanceBand> kNone;
                // A scheme that has no bands passes an empty list to bandAllowance.
                return leave::bandAllowance(bands == bands_.end() ? kNone : bands->second, years,
                                            scheme->second.name);
            },
        };
        // The join date is passed twice, matching the master row, which writes it to both
        // DSCHEFFDATE and DATEOFJOIN.
        const leave::ServiceFacts service{e.joined, e.joined, e.left, e.contractEnd, e.wte};
        return leave::annualAllowance(scheme->second, year_, service, sources);
    }

private:
    leave::LeaveYear year_;
    std::map<int, leave::LeaveScheme> schemes_;
    std::map<int, std::vector<leave::AllowanceBand>> bands_;
    std::map<std::string, int> gradeLeave_;
};

} // namespace

void applyDemoLeave(std::vector<Site>& sites, const DatabaseContent& globalSet)
{
    const LeaveTables tables(globalSet);
    for (Site& site : sites) {
        for (Employee& e : site.staff) {
            try {
                // Stored to the cent, as the master column holds it.
                e.leaveAllowance = std::round(tables.allowanceOf(e) * kCents) / kCents;
            } catch (const std::exception& error) {
                throw std::logic_error("demo leave allowance of " + e.staffNo + ": " + error.what());
            }
        }
    }
}

} // namespace zorv::admin
