/*
 * A test page with a date box, a time box starting at 8:00 and a Save button. The button writes
 * the date and time the server read into lblRead, or "no date".
 */
#include "testpages/TfrmTestDates.h"

#include "web/controls/Button.h"
#include "web/controls/DatePicker.h"
#include "web/controls/Label.h"
#include "web/controls/TimeEdit.h"

namespace zorv::testpages {

namespace {
// Indexed by month minus one, so June (6) gives kMonths[5].
constexpr const char* kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};
}

TfrmTestDates::TfrmTestDates(web::WebSession& session) : Page(session, "TfrmTestDates")
{
    setTitle("Dates");
    auto* caption = add<web::Label>("lblStart", "Start");
    dtpStart_ = add<web::DatePicker>("dtpStart");
    dtpStart_->setYearRange(2000, 2030);
    dtpStart_->setDate(Date{2024, 6, 15});
    // Names the date box after the "Start" label for assistive technology.
    dtpStart_->setLabelledBy(caption->id());
    tmStart_ = add<web::TimeEdit>("tmStart");
    // 8 * 60 = 480 minutes after midnight, 08:00.
    tmStart_->setMinutes(8 * 60);
    lblRead_ = add<web::Label>("lblRead", "");
    add<web::Button>("cmdSave", "Save")->onClick = [this] { cmdSaveClick(); };
}

void TfrmTestDates::cmdSaveClick()
{
    // With no date, only "no date" is written, even if a time is set.
    if (dtpStart_->empty()) {
        lblRead_->setCaption("no date");
        return;
    }
    const Date& d = *dtpStart_->date();
    // For 15 June 2024 and 480 minutes this gives "15 June 2024 at " followed by the time box's
    // text. An empty time box leaves the text ending in "at ".
    lblRead_->setCaption(std::to_string(d.day) + " " + kMonths[d.month - 1] + " " + std::to_string(d.year) + " at " +
                         tmStart_->text());
}

} // namespace zorv::testpages
