/*
 * The NCHD time entry page, where a doctor fills in a month of hourly codes and where approvers,
 * reviewers or a timekeeper look at or approve it. The constructor builds the whole control tree
 * once through the build helpers and wires each handler. create() then takes the mode, staff
 * number and month from the user session, runs the one-time look-up set-up and checks the right to
 * open. Only after that does loadMonth read the claim and refresh the grid, side panel, buttons
 * and labels. The handlers share claim_, mode_, staffNo_, month_ and year_, and they re-check
 * mayOpen, maySave or mayApprove on each action instead of trusting what is on screen.
 */
#include "nchd/TfrmNCHD.h"

#include "common/Ini.h"
#include "common/ProgramFolder.h"
#include "common/Text.h"
#include "data/Aliases.h"
#include "data/ClaimRights.h"
#include "data/TdmMain.h"
#include "data/UniqueKeys.h"
#include "nchd/ClaimGrid.h"
#include "nchd/Fold.h"
#include "session/ActionRights.h"
#include "session/TUserSession.h"
#include "web/WebSession.h"
#include "web/controls/Button.h"
#include "web/controls/CheckBox.h"
#include "web/controls/ComboBox.h"
#include "web/controls/DatePicker.h"
#include "web/controls/Edit.h"
#include "web/controls/Grid.h"
#include "web/controls/Label.h"
#include "web/controls/Memo.h"
#include "web/controls/Region.h"

#include <fmt/format.h>

namespace zorv::nchd {

namespace {

// The index is month minus one, which matches cboMonth_->setItemIndex(month_ - 1) in loadMonth.
constexpr const char* kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                       "July",    "August",   "September", "October", "November", "December"};
// For a current year Y the year list runs from Y-2 to Y+1, which is four entries.
constexpr int kYearsBack = 2;
constexpr int kMemoRows = 2;
// These are the captions used when the ini file has no NCHD key for a box. They are in the same
// order as kQuestionKeys.
constexpr const char* kQuestionDefaults[] = {
    "(a) I confirm that the hours claimed above were worked.",
    "(b) I confirm that the unrostered hours were required by the service.",
    "(c) I confirm that the leave shown was approved.",
    "(d) I confirm that I have read the claim guidance.",
};
// Index i gives both the ini key and chkQues_[i], whose id is chkQuesA to chkQuesD.
constexpr const char* kQuestionKeys[] = {"QuesA", "QuesB", "QuesC", "QuesD"};
struct SickLeaveBox {
    const char* box;
    const char* caption;
    const char* name;
    const char* from;
    const char* to;
};
// The two boxes take chkQues_ slots 4 and 5. Their from and to pickers fill dtpSick_ in the order
// uncertified from, uncertified to, certified from, certified to, which is the order showSide
// writes the stored dates in.
constexpr SickLeaveBox kSickLeave[] = {
    {"chkQuesE", "(e) Uncertified sick leave taken", "Uncertified sick leave", "dtpEFrom", "dtpETo"},
    {"chkQuesF", "(f) Certified sick leave taken", "Certified sick leave", "dtpFFrom", "dtpFTo"},
};

// Hour 0 gives "00:00". The To list passes h + 1, so it ends at "24:00".
std::string hourTime(int hour) { return fmt::format("{:02}:00", hour); }

} // namespace

TfrmNCHD::TfrmNCHD(web::WebSession& session) : AppPage(session, "TfrmNCHD")
{
    auto& header = addHeader({});
    header.setCaption("NCHD Time Entry Screen");
    // The click is always audited, but it is ignored while busy_ is set.
    header.onHome = [this] {
        audit("imghome1");
        if (!busy_)
            goHome();
    };
    header.onLogout = [this] {
        audit("imglogout1");
        if (!busy_)
            logout();
    };
    buildTop();
    regMain_ = add<web::Region>("regMain");
    regMain_->setGroup("claim");
    buildWeekBar();
    grdMain_ = regMain_->add<ClaimGrid>("grdMain");
    // The row index is unused: every recalculation refreshes both the week and the month totals.
    grdMain_->onRecalc = [this](int row) {
        audit("grdMain");
        refreshTotals();
        (void)row;
    };
    grdTotal_ = regMain_->add<web::Grid>("GrdTotal");
    for (const char* title : {"", "On Site", "Off Site", "Total"})
        grdTotal_->addColumn(title);
    // Row 0 holds the shown week and row 1 the whole month. refreshTotals fills columns 1 to 3.
    grdTotal_->setRowCount(2);
    grdTotal_->setCell(0, 0, "Week Total");
    grdTotal_->setCell(1, 0, "Month Total");
    buildBulkChange();
    buildSide();
    buildRotas();
    buildQuestions();
    buildButtons();
}

TfrmNCHD::~TfrmNCHD() = default;

void TfrmNCHD::buildTop()
{
    auto* top = add<web::Region>("regTop");
    top->setCssClass("zw-claim-top");
    lblEmployee_ = top->add<web::Label>("lblEmployee");
    lblConsultant_ = top->add<web::Label>("lblConsultant");
    lblDatabase_ = top->add<web::Label>("lblDatabase");
    lblStatus_ = top->add<web::Label>("lblStatus");
    lblStatus_->setCssClass("badge text-bg-secondary zw-claim-status");
    lblDate_ = top->add<web::Label>("lblDate");
    lblDate_->setWordWrap(true);
    auto* month = top->add<web::Region>("regMonth");
    month->setCssClass("zw-claim-month");
    month->add<web::Label>("lblMonth", "Month");
    cboMonth_ = month->add<web::ComboBox>("cboMonth");
    cboMonth_->setLabelledBy("lblMonth");
    for (const char* name : kMonthNames)
        cboMonth_->addItem(name);
    month->add<web::Label>("lblYear", "Year");
    cboYear_ = month->add<web::ComboBox>("cboYear");
    cboYear_->setLabelledBy("lblYear");
    const int thisYear = DateTime::now().date.year;
    for (int y = thisYear - kYearsBack; y <= thisYear + 1; ++y)
        cboYear_->addItem(std::to_string(y));
    cmdSelect_ = month->add<web::Button>("cmdSelect", "Show");
    cmdSelect_->onClick = [this] { cmdSelectClick(); };
}

void TfrmNCHD::buildWeekBar()
{
    auto* bar = regMain_->add<web::Region>("regWeeks");
    bar->setCssClass("zw-claim-weeks");
    for (int w = 0; w < kMaxWeeks; ++w) {
        auto* b = bar->add<web::Button>(fmt::format("cmdWeek{}", w + 1), fmt::format("Week {}", w + 1));
        b->setVariant("outline-primary");
        b->onClick = [this, w] {
            audit(fmt::format("cmdWeek{}", w + 1));
            // Each click re-checks the right to open the claim. When it is refused, mayRun logs
            // the refusal and the week is not shown.
            if (mayRun(mayOpen(), "week"))
                showWeek(w);
        };
        cmdWeek_[static_cast<size_t>(w)] = b;
    }
    lblWeek_ = bar->add<web::Label>("lblWeek");
}

void TfrmNCHD::buildBulkChange()
{
    auto* fold = regMain_->add<Fold>("fldChange", "Change several hours");
    fold->add<web::Label>("lblFrom", "From");
    cboFrom_ = fold->add<web::DatePicker>("cboFrom");
    cboFrom_->setLabelledBy("lblFrom");
    cboFromtime_ = fold->add<web::ComboBox>("cboFromtime");
    cboFromtime_->setAccessibleName("From time");
    fold->add<web::Label>("lblTo", "To");
    cboTo_ = fold->add<web::DatePicker>("cboTo");
    cboTo_->setLabelledBy("lblTo");
    cboTotime_ = fold->add<web::ComboBox>("cboTotime");
    cboTotime_->setAccessibleName("To time");
    // From runs from 00:00 to 23:00 and To from 01:00 to 24:00, so any selection covers whole
    // hours.
    for (int h = 0; h < kHoursPerDay; ++h) {
        cboFromtime_->addItem(hourTime(h));
        cboTotime_->addItem(hourTime(h + 1));
    }
    fold->add<web::Label>("lblNewType", "Code");
    CboNewType_ = fold->add<web::ComboBox>("CboNewType");
    CboNewType_->setLabelledBy("lblNewType");
    for (const std::string& code : offeredCodes())
        CboNewType_->addItem(code.empty() ? "(empty)" : code, code);
    chkStandard_ = fold->add<web::CheckBox>("chkStandard", "Standard Week only");
    cmdChange_ = fold->add<web::Button>("cmdChange", "Change");
    cmdChange_->onClick = [this] { cmdChangeClick(); };
    chkConvert_ = regMain_->add<web::CheckBox>("chkConvert", "Automatically convert hours to unrostered");
    // Conversion to unrostered starts switched on for every claim.
    chkConvert_->setChecked(true);
}

void TfrmNCHD::buildSide()
{
    regSide_ = regMain_->add<web::Region>("regSide");
    auto* memos = regSide_->add<Fold>("fldMemos", "Explanation of unrostered hours");
    for (int w = 0; w < kMaxWeeks; ++w) {
        const auto i = static_cast<size_t>(w);
        lblMemWeek_[i] = memos->add<web::Label>(fmt::format("lblWeek{}", w + 1), fmt::format("Week {}", w + 1));
        memWeek_[i] = memos->add<web::Memo>(fmt::format("memWeek{}", w + 1));
        // Each memo is labelled by its own "Week n" label so that it keeps an accessible name.
        memWeek_[i]->setLabelledBy(lblMemWeek_[i]->id());
        memWeek_[i]->setRows(kMemoRows);
    }
    memos->add<web::Label>("lblApprove", "Please enter the reason for changing times");
    memApprove_ = memos->add<web::Memo>("memApprove");
    memApprove_->setLabelledBy("lblApprove");
    auto* ques = regSide_->add<Fold>("fldQues", "Confirmations");
    // The ini file is opened once here for the four captions.
    const Ini ini(zorvwebIniPath());
    size_t box = 0;
    // box is declared outside the loop so that the sick leave boxes continue at index 4; chkQues_
    // then holds six boxes.
    for (; box < std::size(kQuestionKeys); ++box)
        chkQues_[box] = ques->add<web::CheckBox>(fmt::format("chkQues{}", static_cast<char>('A' + box)),
                                                 ini.readString("NCHD", kQuestionKeys[box], kQuestionDefaults[box]));
    // (e) and (f): the sick leave boxes, each with its two dates.
    size_t date = 0;
    for (const auto& sick : kSickLeave) {
        chkQues_[box++] = ques->add<web::CheckBox>(sick.box, sick.caption);
        for (const auto& [id, name] : {std::pair{sick.from, "from"}, std::pair{sick.to, "to"}}) {
            dtpSick_[date] = ques->add<web::DatePicker>(id);
            // The name reads, for example, "Uncertified sick leave from".
            dtpSick_[date++]->setAccessibleName(std::string(sick.name) + " " + name);
        }
    }
    // The legend: the codes and their meanings, literals of the code table.
    auto* legend = regSide_->add<Fold>("fldLegend", "Legend", false);
    // The markup is built only from literals of the code table, so codes and legends go into the
    // page without escaping.
    std::string list = "<dl class=\"zw-legend\">";
    for (std::string_view code : legendCodes())
        list += "<dt>" + std::string(code) + "</dt><dd>" + std::string(findHourCode(code)->legend) + "</dd>";
    legend->add<web::Label>("GrdExp")->setMarkup(web::Markup::trusted(list + "</dl>"));
}

void TfrmNCHD::buildRotas()
{
    auto* rotas = regSide_->add<Fold>("fldRotas", "On-call rotas");
    rotas->add<web::Label>("lblRota", "Rota");
    cboRota_ = rotas->add<web::ComboBox>("cboRota");
    cboRota_->setLabelledBy("lblRota");
    cmdAddRota_ = rotas->add<web::Button>("cmdAddRota", "Add");
    cmdAddRota_->onClick = [this] { cmdAddRotaClick(); };
    rotas->add<web::Label>("lblAdd", "Other");
    edtAdd_ = rotas->add<web::Edit>("edtAdd");
    edtAdd_->setLabelledBy("lblAdd");
    // The max length keeps an added rota name within kRotaNameMaxChars.
    edtAdd_->setMaxLength(kRotaNameMaxChars);
    cmdAddOther_ = rotas->add<web::Button>("cmdAddOther", "Add");
    cmdAddOther_->setAccessibleName("Add other rota");
    cmdAddOther_->onClick = [this] { cmdAddOtherClick(); };
    cmdAddList_ = rotas->add<web::Button>("cmdAddList", "Add to list");
    cmdAddList_->onClick = [this] { cmdAddListClick(); };
    grdRota_ = rotas->add<web::Grid>("grdRota");
    grdRota_->addColumn("Rota");
    lblRotaRemove_ = rotas->add<web::Label>("lblRotaRemove", "Please select Rota(s) to Remove");
    cboRotaRemove_ = rotas->add<web::ComboBox>("cboRotaRemove");
    cboRotaRemove_->setLabelledBy("lblRotaRemove");
    cmdRemove_ = rotas->add<web::Button>("cmdRemove", "Remove");
    cmdRemove_->onClick = [this] { cmdRemoveRotaClick(); };
}

void TfrmNCHD::buildQuestions()
{
    regQuestion_ = add<web::Region>("regQuestion");
    regQuestion_->setGroup("claim");
    // The question region starts hidden. It shares the "claim" group with regMain.
    regQuestion_->setVisible(false);
    lblQuestion_ = regQuestion_->add<web::Label>("lblQuestion");
    lblLate_ = regQuestion_->add<web::Label>(
        "lblLate", "As submission date has passed this claim will not be included in the next salary run but will "
                   "be held over until the following one");
    regQuestion_->add<web::Button>("cmdYes", "Yes")->onClick = [this] { cmdYesClick(); };
    regQuestion_->add<web::Button>("cmdNo", "No")->onClick = [this] { cmdNoClick(); };
}

void TfrmNCHD::buildButtons()
{
    auto* bar = add<web::Region>("regButtons");
    bar->setCssClass("zw-claim-buttons");
    cmdSave_ = bar->add<web::Button>("cmdSave", "Save");
    cmdSave_->onClick = [this] { cmdSaveClick(); };
    cmdSubmit_ = bar->add<web::Button>("cmdSubmit", "Submit");
    cmdSubmit_->onClick = [this] { cmdSubmitClick(); };
    cmdApprove_ = bar->add<web::Button>("cmdApprove", "Approve");
    cmdApprove_->setConfirmation("Are you sure you wish to Approve?   Please wait while the Hours are submited.");
    cmdApprove_->onClick = [this] { cmdApproveClick(); };
    cmdPrev_ = bar->add<web::Button>("cmdPrev", "<Prev");
    // Prev and Next step by one, and applyMode shows them only to a timekeeper.
    cmdPrev_->onClick = [this] { cmdStepClick(-1); };
    cmdNext_ = bar->add<web::Button>("cmdNext", "Next>");
    cmdNext_->onClick = [this] { cmdStepClick(1); };
    cmdPrint_ = bar->add<web::Button>("cmdPrint", "Print");
    cmdPrint_->setVariant("outline-secondary");
    cmdPrint_->onClick = [this] { cmdPrintClick(); };
    cmdCancel_ = bar->add<web::Button>("cmdCancel", "Cancel");
    cmdCancel_->setVariant("outline-secondary");
    cmdCancel_->onClick = [this] { cmdCancelClick(); };
}

void TfrmNCHD::create()
{
    auto& u = user();
    // A mode outside 0 to 3 falls back to mode 0.
    mode_ = static_cast<ClaimMode>(u.NchdMode >= 0 && u.NchdMode <= 3 ? u.NchdMode : 0);
    staffNo_ = u.NchdStaffNo;
    const Date today = DateTime::now().date;
    month_ = today.month;
    year_ = today.year;
    // Modes other than Own open the month named in NchdPeriod when it parses. Otherwise they keep
    // the current month.
    if (mode_ != ClaimMode::Own) {
        if (auto first = data::parseMonthYearKey(u.NchdPeriod)) {
            month_ = first->month;
            year_ = first->year;
        }
    }
    // The set-up runs before the rights check, so it happens even when the claim is refused.
    setupOnce();
    if (!mayOpen()) {
        refuse("NCHD: open claim of " + staffNo_);
        // Clearing the staff number makes every later mayOpen return false. Cancel stays visible
        // so that the user can leave the page.
        staffNo_.clear();
        grdMain_->setReadOnly(true);
        regMain_->setVisible(false);
        for (web::Button* b : {cmdSave_, cmdSubmit_, cmdApprove_, cmdPrev_, cmdNext_, cmdPrint_})
            b->setVisible(false);
        return;
    }
    loadMonth();
}

ClaimDatabases TfrmNCHD::databases()
{
    auto& main = *user().dmMain;
    // reserveKeys is left empty, so a save that needs several keys calls nextKey once for each.
    return ClaimDatabases{main.connection(data::alias::kWeb), main.connection(claimGlobalAlias()),
                          [&main] { return main.NextUnique(data::kUniqueCounter); }};
}

void TfrmNCHD::loadMonth()
{
    // The combos are set to the month being loaded, so they always show the claim on screen.
    cboMonth_->setItemIndex(month_ - 1);
    cboYear_->selectText(std::to_string(year_));
    auto dbs = databases();
    // The days go to the grid before the rest because applyMode reads claim_.side and showWeek's
    // totals read the grid.
    claim_ = loadClaimMonth(dbs, staffNo_, month_, year_, data::readClaimPeriod(month_, year_));
    grdMain_->setDays(claim_.days);
    showSide();
    applyMode();
    fillPeriodDates();
    fillRotaLists();
    refreshLabels();
    showWeek(0);
}

void TfrmNCHD::showSide()
{
    const ClaimSide& s = claim_.side;
    // Only a period of more than four weeks shows the fifth memo, its label and its week button.
    const bool fiveWeeks = claim_.period.weeks > 4;
    for (size_t w = 0; w < memWeek_.size(); ++w)
        memWeek_[w]->setText(s.weekMemos[w]);
    memWeek_[4]->setVisible(fiveWeeks);
    lblMemWeek_[4]->setVisible(fiveWeeks);
    cmdWeek_[4]->setVisible(fiveWeeks);
    memApprove_->setText(s.approveReason);
    for (size_t i = 0; i < chkQues_.size(); ++i)
        chkQues_[i]->setChecked(s.confirmations[i]);
    // Sick leave dates that were never stored show as the first day of the claim month.
    const Date first{year_, month_, 1};
    const std::optional<Date> dates[] = {s.uncertifiedFrom, s.uncertifiedTo, s.certifiedFrom, s.certifiedTo};
    for (size_t i = 0; i < dtpSick_.size(); ++i)
        dtpSick_[i]->setDate(dates[i].value_or(first));
    refreshRotaGrid();
}

bool TfrmNCHD::readOnlyClaim() const
{
    // Review is always read-only. A submitted claim stays editable only in Approve mode.
    if (mode_ == ClaimMode::Review)
        return true;
    return claim_.side.submitted.has_value() && mode_ != ClaimMode::Approve;
}

void TfrmNCHD::applyMode()
{
    const bool readOnly = readOnlyClaim();
    // With 3Quest set, Submit asks for no browser confirmation, and refreshLabels hides the
    // consultant label.
    const bool quest = Ini(zorvwebIniPath()).readBool("Program", "3Quest", false);
    grdMain_->setReadOnly(readOnly);
    cboMonth_->setEnabled(mode_ == ClaimMode::Own);
    cboYear_->setEnabled(mode_ == ClaimMode::Own);
    cmdSelect_->setVisible(mode_ == ClaimMode::Own);
    cmdSave_->setVisible(!readOnly && (mode_ == ClaimMode::Own || mode_ == ClaimMode::TimeKeeper));
    cmdSubmit_->setVisible(!readOnly && mode_ == ClaimMode::Own);
    cmdSubmit_->setConfirmation(quest ? "" : "Are you sure you wish to submit?");
    cmdApprove_->setVisible(!readOnly && (mode_ == ClaimMode::Approve || mode_ == ClaimMode::TimeKeeper));
    cmdCancel_->setVisible(mode_ != ClaimMode::Own);
    cmdPrev_->setVisible(mode_ == ClaimMode::TimeKeeper);
    cmdNext_->setVisible(mode_ == ClaimMode::TimeKeeper);
    memApprove_->setVisible(mode_ == ClaimMode::Approve);
    memApprove_->setReadOnly(readOnly);
    for (auto* m : memWeek_)
        m->setReadOnly(readOnly);
    for (auto* c : chkQues_)
        c->setReadOnly(readOnly);
    for (auto* d : dtpSick_)
        d->setReadOnly(readOnly);
    // When the claim is read-only these editing controls are disabled rather than hidden.
    for (web::Control* c : std::initializer_list<web::Control*>{cmdChange_, cmdAddRota_, cmdAddOther_, cmdAddList_,
                                                                cmdRemove_, chkConvert_})
        c->setEnabled(!readOnly);
    refreshStatus();
}

void TfrmNCHD::showWeek(int week)
{
    grdMain_->setWeek(week);
    for (size_t w = 0; w < cmdWeek_.size(); ++w)
        cmdWeek_[w]->setVariant(static_cast<int>(w) == grdMain_->week() ? "primary" : "outline-primary");
    const Date first = claim_.period.weekStart(grdMain_->week());
    // For week index 0 of a 4-week period the caption reads "Week 1 of 4: " followed by the first
    // day and the day six days later.
    lblWeek_->setCaption(fmt::format("Week {} of {}: {} to {}", grdMain_->week() + 1, claim_.period.weeks,
                                     first.format(), first.addDays(kDaysPerWeek - 1).format()));
    refreshTotals();
}

void TfrmNCHD::refreshTotals()
{
    const auto& totals = grdMain_->totals();
    // The week's slice starts at week × 7, so week index 2 sums totals 14 to 20.
    const auto first = static_cast<size_t>(grdMain_->week()) * 7;
    const SiteSums week = sumTotals(totals, first, first + 7);
    const SiteSums month = sumTotals(totals, 0, totals.size());
    const SiteSums rows[] = {week, month};
    for (int r = 0; r < 2; ++r) {
        grdTotal_->setCell(r, 1, formatHours(rows[r].onSite));
        grdTotal_->setCell(r, 2, formatHours(rows[r].offSite));
        grdTotal_->setCell(r, 3, formatHours(rows[r].total));
    }
}

void TfrmNCHD::refreshLabels()
{
    auto& u = user();
    auto& main = *u.dmMain;
    // The staff number is matched regardless of case. When no row is found, the name is left
    // empty.
    auto names = main.connection(data::alias::kGlobal)
                     .query("select AFORENAMES, aSurname from t_hrlnk where upper(staffno) = upper(?)", {staffNo_});
    const std::string name =
        names.empty() ? std::string() : names.first()[0].asString() + " " + names.first()[1].asString();
    lblEmployee_->setCaption("Employee: " + staffNo_ + " - " + name);
    const std::string consultant = data::authorisingConsultant(main.connection(data::alias::kWeb), staffNo_);
    lblConsultant_->setCaption("Authorising Consultant: " + consultant);
    lblConsultant_->setVisible(!Ini(zorvwebIniPath()).readBool("Program", "3Quest", false));
    lblDatabase_->setCaption("Database : " + u.DatabaseName);
    lblDate_->setMarkup(web::Markup::trusted(
        "To ensure payment, forms must be submitted to the <b><u>Medical Administrator</u></b> no later than: " +
        claim_.period.deadline().format()));
}

void TfrmNCHD::refreshStatus()
{
    const ClaimSide& s = claim_.side;
    // Approval takes precedence: an approved claim shows as approved even though it also has a
    // submission time.
    if (s.approved) {
        lblStatus_->setCaption("Approved by " + s.approvedBy + " on " +
                               (s.approvedOn ? s.approvedOn->date.format() : std::string()));
        lblStatus_->setCssClass("badge text-bg-success zw-claim-status");
    } else if (s.submitted) {
        lblStatus_->setCaption("Submitted " + s.submitted->date.format());
        lblStatus_->setCssClass("badge text-bg-info zw-claim-status");
    } else {
        lblStatus_->setCaption("Open");
        lblStatus_->setCssClass("badge text-bg-secondary zw-claim-status");
    }
}

void TfrmNCHD::setupOnce()
{
    Ini ini(zorvwebIniPath());
    // The look-up set-up runs only while the ini key is set.
    if (!ini.readBool("Program", "AddZorvNCHDsql", false))
        return;
    // The claim tables come with the database schema; only the rota names
    // are added to the look-up of an installation that has none.
    try {
        auto& global = user().dmMain->connection(claimGlobalAlias());
        auto rows = global.query("select count(*) from lookup where upper(atype) = 'NHCDROTA'");
        // Rota names are added only when the look-up has no NHCDROTA rows at all, so existing
        // names are never duplicated.
        if (rows.first()[0].asInt() == 0)
            for (const char* rota :
                 {"General Medicine", "General Surgery", "Vascular Surgery", "Plastic Surgery", "Liver Surgery",
                  "Psychiatry", "Radiology", "Orthopaedics", "Liver Retrieval", "Liver Medical", "Urology",
                  "Cardiology", "Anaesthetics 1st or 2nd on-call", "Anaesthetics 3rd on-call", "Anaesthetics Liver"})
                global.execute("insert into LOOKUP (ATYPE, AENTRY) values ('NHCDRota', ?)", {std::string(rota)});
    } catch (const std::exception&) {
        // Set-up is best effort, as on the desktop; the key is cleared all the same.
    }
    // The key is cleared even after a failure, so the set-up is tried at most once for each time
    // the key is set.
    ini.writeBool("Program", "AddZorvNCHDsql", false);
}

void TfrmNCHD::audit(const std::string& control) { writeAudit(control, staffNo_); }

bool TfrmNCHD::mayOpen()
{
    auto& u = user();
    if (staffNo_.empty())
        return false;
    auto& web = u.dmMain->connection(data::alias::kWeb);
    switch (mode_) {
    // The doctor may open only their own claim. Staff numbers are compared trimmed and regardless
    // of case.
    case ClaimMode::Own: return iequals(trim(staffNo_), trim(u.StaffNo));
    case ClaimMode::Approve:
    // Approvers and reviewers need to be an administrator or to supervise this doctor.
    case ClaimMode::Review: return u.IsAdministrator || data::supervisesDoctor(web, u.UserName, staffNo_);
    case ClaimMode::TimeKeeper:
        // A timekeeper needs the time-keeper right, and the doctor must also be in the session's
        // staff list.
        return data::hasTimeKeeperRight(web, u.UserName) &&
               std::any_of(u.NchdStaffList.begin(), u.NchdStaffList.end(),
                           [&](const std::string& s) { return iequals(s, staffNo_); });
    }
    // This is reached only for a mode value outside the four enumerators.
    return false;
}

bool TfrmNCHD::maySave() { return mayOpen() && mode_ != ClaimMode::Review && !readOnlyClaim(); }

bool TfrmNCHD::mayApprove()
{
    const bool approver = mode_ == ClaimMode::Approve || mode_ == ClaimMode::TimeKeeper;
    // An approver may never approve a claim whose staff number is their own.
    return approver && maySave() && !iequals(trim(staffNo_), trim(user().StaffNo));
}

bool TfrmNCHD::mayRun(bool allowedHere, const std::string& action)
{
    if (allowedHere)
        return true;
    // The refusal is logged with the action and the staff number before the caller gives up.
    refuse("NCHD: " + action + " refused for " + staffNo_);
    return false;
}

} // namespace zorv::nchd
