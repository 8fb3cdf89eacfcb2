#pragma once

#include <string>

namespace zorv::db {
class Row;
}

namespace zorv::data {
class Dataset;
class TdmMain;
} // namespace zorv::data

namespace zorv::leave {

struct LeaveOnSaveResult {
    bool recalculated = false; ///< the leave inputs changed (or the row is new) and the figures were redone
    std::string warning;       ///< to show after the save: the allowance was kept, and why
};

/// The leave columns of an employee record being saved, on master (the
/// record page's master dataset in insert or edit state), before it posts:
///  - an empty DSchEffDate, and an empty column named by GetServiceDateField
///    (when not DateOfJoin), take DateOfJoin;
///  - when the row is new (stored is null) or a leave input differs from
///    stored (DateofJoin, ISchemeID, DSchEffDate, NWTE, ContractEndDate,
///    DateofLeaving, LManHol, LeaveCF and the leave and service date columns
///    of Global.ini): unless LManHol, LeaveAllowance := CalcLeaveAllowance,
///    kept as it was when that fails (warning = kAllowanceNotRecalculated +
///    the reason); then LeaveRemaining := allowance + nextradays − LeaveTaken
///    + LeaveCF, rounded to a whole number. LeaveTaken is left alone.
/// Configured column names the dataset lacks are ignored. Database errors throw.
LeaveOnSaveResult RecalcLeaveOnSave(data::TdmMain& dmMain, data::Dataset& master, const db::Row* stored);

} // namespace zorv::leave
