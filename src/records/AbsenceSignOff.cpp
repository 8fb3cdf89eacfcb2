/*
 * Runs the absence sign-off panel. The constructor builds the month and year lists, the two image
 * buttons and the grid, and wires their clicks. open shows the panel and fills them from today's
 * date and the user's absSign rows. Signing inserts one absSign row for the chosen month and year
 * unless the user already has one, then hides the panel as cancel does, so onClosed runs either
 * way. The grid's delete button removes one of the user's rows from the table and the grid, all
 * through the web connection of the user found via the page.
 */
#include "records/AbsenceSignOff.h"

#include "common/DateTime.h"
#include "common/Ini.h"
#include "common/ProgramFolder.h"
#include "data/Aliases.h"
#include "data/TdmMain.h"
#include "data/UniqueKeys.h"
#include "pagekit/AppPage.h"
#include "pagekit/DatasetGridModel.h"
#include "session/TUserSession.h"
#include "web/WebSession.h"
#include "web/controls/ComboBox.h"
#include "web/controls/Grid.h"
#include "web/controls/Image.h"

#include <array>
#include <stdexcept>

namespace zorv::records {

namespace {

using data::alias::kWeb;

constexpr int kYearsShown = 4;
// 730 days back from any day of year Y lands in year Y-2 (two years hold 730 or 731 days), so the
// list runs Y-2 to Y+1 and the current year sits at index 2.
constexpr int kFirstYearDaysBack = 730;
constexpr const char* kAlreadySigned = "Period has already been signed off";

constexpr std::array<const char*, 12> kMonthNames = {"January", "February", "March",     "April",
                                                     "May",     "June",     "July",      "August",
                                                     "September", "October", "November", "December"};

constexpr size_t column(SignOffColumn c) { return static_cast<size_t>(c); }
// Key is the last enumerator, so its index plus one gives the five columns.
constexpr size_t kColumnCount = column(SignOffColumn::Key) + 1;

/// The grid's columns, each at the position SignOffColumn names.
std::vector<pagekit::ColumnBinding> signOffColumns()
{
    using pagekit::CellRow;
    std::vector<pagekit::ColumnBinding> columns(kColumnCount);
    columns[column(SignOffColumn::Delete)] = {.kind = web::GridColumnKind::Button, .caption = "Delete"};
    columns[column(SignOffColumn::UserName)] = {.title = "UserName", .field = "AUSER"};
    columns[column(SignOffColumn::Period)] = {
        .title = "Period",
        .show = [](const CellRow& row) { return row["IPERIOD"].asString() + "/" + row["IYEAR"].asString(); }};
    columns[column(SignOffColumn::SignedOn)] = {
        .title = "Signoff on", .field = "DSIGNOFF", .format = pagekit::CellFormat::Date};
    columns[column(SignOffColumn::Key)] = {.title = "ikey", .field = "IKEY", .hidden = true};
    return columns;
}

} // namespace

AbsenceSignOff::AbsenceSignOff() : Region("regSignoff")
{
    using namespace web;
    setHeading("I verify that I have submitted all the absence for");
    setVisible(false);
    cboMonth_ = add<ComboBox>("cboMonth");
    cboYear_ = add<ComboBox>("cboYear");
    ImgSignSave_ = add<Image>("ImgSignSave");
    ImgSignSave_->setIcon("check-lg");
    ImgSignSave_->setAltText("Sign off");
    ImgSignSave_->onClick = [this] { ImgSignSaveClick(); };
    ImgSignCancel_ = add<Image>("ImgSignCancel");
    ImgSignCancel_->setIcon("x-lg");
    ImgSignCancel_->setAltText("Cancel");
    ImgSignCancel_->onClick = [this] { ImgSignCancelClick(); };
    grdUser1_ = add<Grid>("grdUser1");
    grdUser1_->onButtonClick = [this](int row, int) { grdUser1ButtonClick(row); };
}

session::TUserSession& AbsenceSignOff::user() const
{
    // The panel reaches its session only through the kit's page, so any other page fails hard
    // here.
    auto* page = dynamic_cast<pagekit::AppPage*>(this->page());
    if (!page)
        throw std::logic_error("the absence sign-off needs a page of the kit");
    return page->user();
}

bool AbsenceSignOff::due(session::TUserSession& user)
{
    // With the setting off the table is not queried at all.
    if (!Ini(zorvwebIniPath()).readBool("settings", "AbsSignOff", false))
        return false;
    const Date today = DateTime::now().date;
    // A row covers today when it started by today and either has the zero end date or ends today
    // or later; the user name matches without regard to case.
    auto rows = user.dmMain->connection(kWeb).query(
        "select count(auser) from ABSSignUser where ((dstart <= ? and dend = ?) or (dstart <= ? and dend >= ?)) "
        "and upper(auser) = upper(?)",
        {today, kZeroDate, today, today, user.UserName});
    return !rows.empty() && rows.first()[0].asInt() > 0;
}

void AbsenceSignOff::open()
{
    setVisible(true);
    fillMonthAndYear();
    fillGrid();
}

void AbsenceSignOff::fillMonthAndYear()
{
    const Date today = DateTime::now().date;
    cboMonth_->clearItems();
    for (const char* month : kMonthNames)
        cboMonth_->addItem(month);
    cboYear_->clearItems();
    const int firstYear = today.addDays(-kFirstYearDaysBack).year;
    for (int year = firstYear; year < firstYear + kYearsShown; ++year)
        cboYear_->addItem(std::to_string(year));
    cboMonth_->setItemIndex(today.month - 1);
    cboYear_->setItemIndex(today.year - firstYear);
}

void AbsenceSignOff::fillGrid()
{
    auto& u = user();
    const auto rows = u.dmMain->connection(kWeb).query(
        "select AUSER, IPERIOD, IYEAR, DSIGNOFF, IKEY from absSign where Auser = ? order by dsignoff desc",
        {u.UserName});
    // Keying the model on IKEY is what lets grdUser1ButtonClick read the row's key back with
    // rowKey.
    grdUser1_->fill(pagekit::DatasetGridModel(signOffColumns(), rows, "IKEY"));
}

void AbsenceSignOff::ImgSignSaveClick()
{
    auto& u = user();
    // No chosen month gives index -1, hence month 0 and the early return.
    const int month = cboMonth_->itemIndex() + 1;
    const std::string yearText = cboYear_->text();
    if (month < 1 || yearText.empty())
        return;
    const int year = std::stoi(yearText);
    auto& web = u.dmMain->connection(kWeb);
    if (!web.query("select IKEY from absSign where Auser = ? and iperiod = ? and iyear = ?", {u.UserName, month, year})
             .empty()) {
        page()->session().showMessage(kAlreadySigned);
        return;
    }
    // The key comes from the shared unique counter, not from the table.
    const int key = u.dmMain->NextUnique(data::kUniqueCounter);
    web.execute("insert into absSign (AUSER, IKEY, DSIGNOFF, IPERIOD, IYEAR) values (?, ?, ?, ?, ?)",
                {u.UserName, key, DateTime::now(), month, year});
    // Reuses the cancel path to hide the panel and fire onClosed.
    ImgSignCancelClick();
}

void AbsenceSignOff::ImgSignCancelClick()
{
    setVisible(false);
    if (onClosed)
        onClosed();
}

void AbsenceSignOff::grdUser1ButtonClick(int row)
{
    const std::string key = grdUser1_->rowKey(row);
    if (key.empty())
        return;
    // Only the user's own sign-offs are listed, and only those can go.
    auto& u = user();
    u.dmMain->connection(kWeb).execute("delete from absSign where ikey = ? and Auser = ?", {std::stoi(key), u.UserName});
    // Only the grid row goes; the list is not queried again.
    grdUser1_->removeRow(row);
}

} // namespace zorv::records
