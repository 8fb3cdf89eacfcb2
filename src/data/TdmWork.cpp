/*
 * Declares the two datasets of the work data module: a staff member's PaySign rows within a
 * start-date window from the global work database, and their CarryFor rows from the employee
 * database.
 */
#include "data/TdmWork.h"

#include "data/Aliases.h"
#include "data/MainCatalogue.h"

namespace zorv::data {

namespace {

const DatasetDefinition kDefinitions[] = {
    {"qryPaySign", alias::kGlobalWork,
     "select * from PaySign where staffno = :EmpNo and dstart >= :dstart and dstart < :dend order by dstart", 0,
     "PAYSIGN", "STAFFNO,IKEY"},
    {"qryCarryFor", kEmployeeDesignName, "select * from CarryFor where StaffNo = :EmpNo order by DFrom", 1,
     "CARRYFOR", "STAFFNO,IKEY"},
};

} // namespace

TdmWork::TdmWork(DataContext context) : DataModule("dmWork", std::move(context), kDefinitions) {}

TdmWork::~TdmWork() = default;

} // namespace zorv::data
