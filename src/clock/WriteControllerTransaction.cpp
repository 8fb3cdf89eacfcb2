/*
 * Appends one row to CONTROLLER_LOGIN_INFO of the global work database. It maps the staff number
 * to the controller's employee number, takes a fresh login number from the unique counter and
 * marks area rows as controller type 2.
 */
#include "clock/WriteControllerTransaction.h"

#include "data/Aliases.h"
#include "data/TdmMain.h"
#include "data/UniqueKeys.h"
#include "data/db/Connection.h"

namespace zorv::clock {

namespace {
constexpr int kAreaControllerType = 2;

std::string controllerEmployee(db::Connection& work, const std::string& staffNo)
{
    auto rows = work.query("select EMP_NUM from CONTROLLER_EMP_INFO where STAFFNO = ?", {staffNo});
    const std::string number = rows.empty() ? std::string() : rows.first()[0].asString();
    // No CONTROLLER_EMP_INFO row, or an empty EMP_NUM, falls back to the staff number itself.
    return number.empty() ? staffNo : number;
}
} // namespace

void WriteControllerTransaction(data::TdmMain& main, const ControllerTransaction& row)
{
    auto& work = main.connection(data::alias::kGlobalWork);
    const std::string employee = controllerEmployee(work, row.staffNo);
    const int loginNum = main.NextUnique(data::kUniqueCounter);
    // An area that is present but empty still gives controller type 0.
    const bool hasArea = row.area && !row.area->empty();
    // CONTROLLER_TS and SERVER_TS both get row.when; the optional fields go in as db::Value.
    work.execute("insert into CONTROLLER_LOGIN_INFO (LOGIN_NUM, EMP_NUM, CONTROLLER_NUM, PIN_NUM, PIN_REQUIRED, "
                 "ACCESS_GRANTED, CONTROLLER_TYPE, VALIDATED, CONTROLLER_TS, SERVER_TS, TIME_USER, READER_SIDE, "
                 "SPRVISOR_NUM, AREA_CODE) values (?, ?, ?, 'xxxx', 0, ?, ?, 1, ?, ?, ?, ?, ?, ?)",
                 {loginNum, employee, row.controller, row.accessGranted, hasArea ? kAreaControllerType : 0, row.when,
                  row.when, row.timeUser, db::Value(row.readerSide), db::Value(row.supervisor), db::Value(row.area)});
}

} // namespace zorv::clock
