// The absence region of the status board: a holiday, an absence or
// off-site work booked for the selected employee, first as an absence row,
// then into the time records.
#include "timepages/TfrmStatus.h"

#include "common/Text.h"
#include "data/StaffMatch.h"
#include "data/TdmMain.h"
#include "engine/AbsenceBooking.h"
#include "engine/EmployeeWeeks.h"
#include "engine/EngineContext.h"
#include "engine/TemplateLookups.h"
#include "leave/BookLeaveAbsence.h"
#include "leave/LeaveDuration.h"
#include "leave/LeaveSettings.h"
#include "log/ErrorLog.h"
#include "pagekit/PageHeader.h"
#include "session/TUserSession.h"
#include "timepages/RequestEngineContext.h"
#include "web/controls/Button.h"
#include "web/controls/CheckBox.h"
#include "web/controls/ComboBox.h"
#include "web/controls/DatePicker.h"
#include "web/controls/Edit.h"
#include "web/controls/Label.h"
#include "web/controls/Memo.h"
#include "web/controls/Region.h"

#include <charconv>
#include <cmath>
#include <fmt/format.h>

namespace zorv::timepages {

namespace {

constexpr const char* kNoCategory = "Please select a category.";
constexpr const char* kBadDuration = "Please enter a valid duration.";
constexpr const char* kBadTime = "Please enter a valid time.";
constexpr const char* kTooLong = "Please enter a shorter period.";
// Inclusive upper bounds for numberIn: hours 0 to 23, minutes 0 to 59.
constexpr int kLastHour = 23;
constexpr int kLastMinute = 59;

// A whole number from 0 to last, inclusive; with last 23, "24" or "-1" give nothing.
std::optional<int> numberIn(const std::string& text, int last)
{
    const std::optional<int> n = wholeNumber(text);
    if (!n || *n < 0 || *n > last)
        return std::nullopt;
    return n;
}

// Trims the text, then accepts only a full, finite, non-negative number: "1.5" gives 1.5, while
// "", "1.5d" and "-1" give nothing.
std::optional<double> durationOf(const std::string& text)
{
    const std::string t = trim(text);
    double value = 0;
    const auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
    if (t.empty() || ec != std::errc() || ptr != t.data() + t.size() || !std::isfinite(value) || value < 0)
        return std::nullopt;
    return value;
}

constexpr int kSecondsPerMinute = 60;
constexpr int kSecondsPerHour = 3600;

/// "hh" and "nn" of seconds after midnight.
std::pair<std::string, std::string> hourAndMinute(int seconds)
{
    // For 30600 seconds: 30600 / 3600 = 8 gives "08", and 30600 / 60 = 510, with 510 % 60 = 30,
    // gives "30".
    return {fmt::format("{:02}", seconds / kSecondsPerHour),
            fmt::format("{:02}", seconds / kSecondsPerMinute % kSecondsPerMinute)};
}

} // namespace

std::vector<std::string> statusCategories(TfrmStatus::Kind kind)
{
    // Paid is always listed first. Off-site, and any value outside the three kinds, falls through
    // to the off-site pair.
    switch (kind) {
    case TfrmStatus::Kind::Holiday: return {"Paid Holiday", "Unpaid Holiday"};
    case TfrmStatus::Kind::Absence: return {"Paid Absence", "Unpaid Absence"};
    case TfrmStatus::Kind::OffSite: break;
    }
    return {"Paid Off-Site Work", "Unpaid Off-Site Work"};
}

// The label and date picker ids are built from the caption ("lblStart", "edtStart"), while the
// hour and minute ids come from the caller. Both time boxes are limited to two characters.
void TfrmStatus::addTimeBoxes(web::Region& parent, const char* caption, web::DatePicker*& date, web::Edit*& hour,
                              web::Edit*& minute, const char* hourId, const char* minuteId)
{
    parent.add<web::Label>(std::string("lbl") + caption, std::string(caption) + ":");
    date = parent.add<web::DatePicker>(std::string("edt") + caption);
    date->setAccessibleName(std::string(caption) + " date");
    hour = parent.add<web::Edit>(hourId);
    hour->setAccessibleName(std::string(caption) + " hours");
    hour->setMaxLength(2);
    minute = parent.add<web::Edit>(minuteId);
    minute->setAccessibleName(std::string(caption) + " minutes");
    minute->setMaxLength(2);
}

// The region stays hidden until cmdAbsClick fills it for the selected employee.
void TfrmStatus::buildAbsence(web::Region& parent)
{
    regAbs_ = parent.add<web::Region>("regAbs");
    regAbs_->setGroup("status");
    regAbs_->add<web::Label>("lblNameCaption", "Name:");
    lblReqName_ = regAbs_->add<web::Label>("lblReqName");
    regAbs_->add<web::Label>("lblEmpNoCaption", "Employee Number:");
    lblEmpNo_ = regAbs_->add<web::Label>("lblEmpNo");
    addTimeBoxes(*regAbs_, "Start", edtStart_, edtSH_, edtSM_, "edtSH", "edtSM");
    addTimeBoxes(*regAbs_, "End", edtEnd_, edtEH_, edtEM_, "edtEH", "EDTEM");
    // Each label id is "lbl" plus its caption, and each combo id is taken from ids at the same
    // position.
    const std::pair<const char*, web::ComboBox**> combos[] = {
        {"Category", &cboHolCat_}, {"Type", &cboType_}, {"Reason", &cboHolReason_}};
    const char* ids[] = {"cboHolCat", "cboType", "cboHolReason"};
    for (std::size_t i = 0; i < std::size(combos); ++i) {
        regAbs_->add<web::Label>(std::string("lbl") + combos[i].first, combos[i].first);
        *combos[i].second = regAbs_->add<web::ComboBox>(ids[i]);
        (*combos[i].second)->setAccessibleName(combos[i].first);
    }
    // The reason may be left unchosen; cmdAbsClick and a successful submit both set index -1.
    cboHolReason_->setNoSelectionItem(true);
    cbxHolAnn_ = regAbs_->add<web::CheckBox>("cbxHolAnn", "Deduct from Annual Leave");
    regAbs_->add<web::Label>("lblDuration", "Duration");
    edtDaysLost_ = regAbs_->add<web::Edit>("edtDaysLost");
    edtDaysLost_->setAccessibleName("Duration");
    lblDType_ = regAbs_->add<web::Label>("lblDType");
    auto* recalc = regAbs_->add<web::Button>("cmdDaysLost", "Recalculate Duration");
    recalc->setVariant("outline-secondary");
    recalc->onClick = [this] { cmdDaysLostClick(); };
    regAbs_->add<web::Label>("lblComments", "Comments");
    memComments_ = regAbs_->add<web::Memo>("memComments");
    memComments_->setLabelledBy("lblComments");
    auto* submit = regAbs_->add<web::Button>("cmdReqSubmit", "Submit");
    submit->onClick = [this] { cmdReqSubmitClick(); };
    auto* cancel = regAbs_->add<web::Button>("cmdReqCancel", "Cancel");
    cancel->setVariant("outline-secondary");
    cancel->onClick = [this] { cancelClick(); };
    regAbs_->setVisible(false);
}

// Reads the entries of one LOOKUP list from the database named in the leave settings, matching the
// list name in upper case. On any error it logs and returns what it has so far, possibly nothing,
// leaving the combo empty.
std::vector<std::string> TfrmStatus::lookupEntries(const std::string& listName)
{
    std::vector<std::string> entries;
    try {
        db::Connection& global = user().dmMain->connection(leave::LeaveSettings::read().databaseAlias);
        for (const db::Row& row :
             global.query("select AENTRY from LOOKUP where upper(ATYPE) = ? order by AENTRY", {toUpper(listName)}))
            entries.push_back(row[0].asString());
    } catch (const std::exception& e) {
        logError("Status-Lookup", e.what());
    }
    return entries;
}

void TfrmStatus::cmdAbsClick(Kind kind)
{
    const BoardRow* row = activeRow();
    // The same checks as the buttons' visibility are repeated here, because a post can arrive for
    // a row whose buttons are hidden.
    if (row == nullptr || !mayBookAbsence(row->record) || !mayActFor(row->staffNo, "absence"))
        return;
    // The copy in absent_ fixes the employee for the later recalculate and submit posts.
    absent_ = *row;
    kind_ = kind;
    lblEmpNo_->setCaption(row->staffNo);
    lblReqName_->setCaption(row->forenames + " " + row->surname);
    edtStart_->setDate(today_);
    edtEnd_->setDate(today_);
    fillAbsenceTimes(*row);
    cboHolCat_->setItems(statusCategories(kind));
    cboHolCat_->setItemIndex(0);
    // Deduct from Annual Leave starts ticked for holiday and absence, and unticked for off-site
    // work.
    cbxHolAnn_->setChecked(kind != Kind::OffSite);
    cboType_->setItems(lookupEntries("Absence Type"));
    cboHolReason_->setItems(lookupEntries("Absence Reason"));
    cboHolReason_->setItemIndex(-1);
    lblDType_->setCaption({});
    try {
        data::TdmMain& main = *user().dmMain;
        const db::ResultSet scheme =
            main.connection(main.employeeAlias())
                .query(data::withStaffMatch("select ISCHEMEID from MASTER where {staff}"), {row->staffNo});
        // The leave type label is set only when the MASTER row exists and has a scheme; otherwise
        // it stays empty and the duration is worked out with an empty type.
        if (!scheme.empty() && !scheme[0][0].isNull())
            lblDType_->setCaption(leave::GetSchemeLeaveType(main, static_cast<int>(scheme[0][0].asInt())));
    } catch (const std::exception& e) {
        logError("Status-Scheme", e.what());
    }
    // One day is the starting duration until the user recalculates or types another.
    edtDaysLost_->setText("1");
    header_->setCaption("Holiday & Absence");
    regAbs_->showExclusive();
}

// Starts with the whole day, 00:00 to 23:59. When the template gives a working start, for example
// 08:30, that start is shown. The template end, for example 17:00, replaces 23:59 only when the
// start is not midnight and the end parses. A failed lookup is logged and keeps whatever was set.
void TfrmStatus::fillAbsenceTimes(const BoardRow& row)
{
    // The whole day unless the template gives the day's hours.
    edtSH_->setText("00");
    edtSM_->setText("00");
    edtEH_->setText("23");
    edtEM_->setText("59");
    try {
        engine::EngineContext context = requestEngineContext(user(), today_);
        std::string templateName;
        engine::WeekStartForDate(context, row.staffNo, templateName, today_);
        const std::string day(engine::dayNameOf(today_));
        const std::string start = engine::TemplateDayStartIfWorking(context.work, templateName, day);
        const std::optional<int> seconds = parseTimeOfDay(start);
        if (!seconds)
            return;
        const auto [startHour, startMinute] = hourAndMinute(*seconds);
        edtSH_->setText(startHour);
        edtSM_->setText(startMinute);
        const std::optional<int> end = parseTimeOfDay(engine::TemplateDayEnd(context.work, templateName, day));
        if (*seconds != 0 && end) {
            const auto [endHour, endMinute] = hourAndMinute(*end);
            edtEH_->setText(endHour);
            edtEM_->setText(endMinute);
        }
    } catch (const std::exception& e) {
        logError("Status-Template", row.staffNo + ": " + e.what());
    }
}

// Nothing when no date is picked or the hour or minute is outside its range; seconds are always 0.
std::optional<DateTime> TfrmStatus::typedMoment(web::DatePicker& date, web::Edit& hour, web::Edit& minute)
{
    const std::optional<int> h = numberIn(hour.text(), kLastHour);
    const std::optional<int> m = numberIn(minute.text(), kLastMinute);
    if (!date.date() || !h || !m)
        return std::nullopt;
    return DateTime{*date.date(), *h, *m, 0};
}

// One message covers either bad moment, and the caller only has to return.
std::optional<TfrmStatus::Period> TfrmStatus::typedPeriod()
{
    const std::optional<DateTime> start = typedMoment(*edtStart_, *edtSH_, *edtSM_);
    const std::optional<DateTime> end = typedMoment(*edtEnd_, *edtEH_, *edtEM_);
    if (!start || !end) {
        session().showMessage(kBadTime);
        return std::nullopt;
    }
    return Period{*start, *end};
}

// Uses the employee fixed in absent_, the scheme leave type from the label and the dates alone
// (the typed times are ignored), and shows the result with {:g}, so 2 reads "2" and 1.5 reads
// "1.5".
void TfrmStatus::cmdDaysLostClick()
{
    if (!absent_ || !regAbs_->visible())
        return;
    const std::optional<Period> period = typedPeriod();
    if (!period)
        return;
    const auto& [start, end] = *period;
    const double days =
        leave::LeaveDuration(*user().dmMain, absent_->staffNo, lblDType_->caption(), start.date, end.date);
    edtDaysLost_->setText(fmt::format("{:g}", days));
}

// The checks run in this order: rights, category, duration, times, period length, and only then
// the booking, so nothing is written until all of them pass.
void TfrmStatus::cmdReqSubmitClick()
{
    if (!absent_ || !regAbs_->visible())
        return; // a stale or repeated post
    const BoardRow row = *absent_;
    if (!mayActFor(row.staffNo, "absence submit"))
        return;
    const std::vector<std::string> categories = statusCategories(kind_);
    // The posted category text must be one of this kind's categories, not just any non-empty
    // choice.
    if (cboHolCat_->itemIndex() < 0 ||
        std::find(categories.begin(), categories.end(), cboHolCat_->text()) == categories.end()) {
        session().showMessage(kNoCategory);
        return;
    }
    const std::optional<double> days = durationOf(edtDaysLost_->text());
    if (!days) {
        session().showMessage(kBadDuration);
        return;
    }
    const std::optional<Period> period = typedPeriod();
    if (!period)
        return;
    const auto& [start, end] = *period;
    // The length is counted in day numbers: a start on the 1st and an end on the 3rd count 2.
    if (end.date.dayNumber() - start.date.dayNumber() >= engine::kLongestAbsenceDays) {
        session().showMessage(kTooLong);
        return;
    }
    // On a failed booking the region stays open with all typed values.
    if (!bookAbsence(row, start, end, *days))
        return;
    memComments_->setText({});
    cboHolReason_->setItemIndex(-1);
    cancelClick();
}

// An existing absence in the period blocks the booking, but this check is skipped when the end is
// before the start. The leave booking comes first, and showResult stops here on failure; only then
// is the time-records booking made for today with the employee's week start, and any warning it
// gives is shown.
bool TfrmStatus::bookAbsence(const BoardRow& row, const DateTime& start, const DateTime& end, double days)
{
    engine::EngineContext context = requestEngineContext(user(), today_);
    if (!(end < start) && engine::AbsenceRecordedInPeriod(context, row.staffNo, start.date, end.date)) {
        session().showMessage(std::string(engine::kAbsenceAlreadyRecorded));
        return false;
    }
    const std::string category = cboHolCat_->text();
    leave::LeaveBooking booking{row.staffNo,
                                category,
                                cboHolReason_->text(),
                                cboType_->text(),
                                memComments_->text(),
                                cbxHolAnn_->checked(),
                                start,
                                end,
                                days,
                                0,
                                false};
    if (!showResult(leave::BookLeaveAbsence(*user().dmMain, booking)))
        return false;
    std::string templateName;
    const engine::TAbsenceDay day{row.staffNo, row.forenames + " " + row.surname, today_,
                                  engine::WeekStartForDate(context, row.staffNo, templateName, today_)};
    // A category is paid only when it contains PAID but not UNPAID: "Paid Holiday" gives "True",
    // "Unpaid Holiday" gives "False".
    const std::string upper = toUpper(category);
    const std::string paid =
        upper.find("PAID") != std::string::npos && upper.find("UNPAID") == std::string::npos ? "True" : "False";
    const engine::AbsenceBookingResult result =
        engine::BookAbsence(context, day, true, static_cast<int>(kind_), category, paid, end, start);
    const std::string warning = engine::TimeRecordsWarning(row.staffNo, result);
    if (!warning.empty())
        session().showMessage(warning);
    return true;
}

} // namespace zorv::timepages
