/*
 * Tests the date, time, spin and clock controls. It covers how their posted text is parsed and
 * range-checked, and how they render either as inputs or as plain text. The session tests use
 * DatesPage through Harness: a post holding unreadable text keeps the old values, stops the button
 * handler and reports the problem once on the page returned. The remaining tests build a control
 * directly and call applyPosted, or use htmlOf or a static formatter.
 */
#include "ControlHarness.h"

#include "web/controls/Button.h"
#include "web/controls/DatePicker.h"
#include "web/controls/LiveClock.h"
#include "web/controls/SpinEdit.h"
#include "web/controls/TimeEdit.h"

namespace zorv::web::testing {
namespace {

// Accepts day-first text (dd/mm/yyyy, d/m/yyyy, d/m/yy and eight-digit ddmmyyyy) as well as
// yyyy-mm-dd, and always gives back dd/mm/yyyy. For example, "1/3/25" becomes 01/03/2025. Text
// that is no real date, falls outside the year range or cannot be read leaves 15/06/2024 in place.
// Empty text clears the date.
TEST(DatePicker, ReadsTypedFormsWithinItsYears)
{
    struct Case {
        const char* name;
        const char* posted;
        const char* after;
    };
    const Case cases[] = {
        {"dd/mm/yyyy", "01/03/2024", "01/03/2024"},
        {"d/m/yyyy", "1/3/2025", "01/03/2025"},
        {"d/m/yy", "1/3/25", "01/03/2025"},
        {"ddmmyyyy", "12102026", "12/10/2026"},
        {"machine order", "2024-02-29", "29/02/2024"},
        {"no such day", "31/02/2026", "15/06/2024"},
        {"machine order, no such day", "2023-02-29", "15/06/2024"},
        {"year before the range", "31/12/1999", "15/06/2024"},
        {"year after the range", "01012031", "15/06/2024"},
        {"two-digit year read into the last century", "1/1/99", "15/06/2024"},
        {"month first", "10/13/2026", "15/06/2024"},
        {"text", "<script>", "15/06/2024"},
        {"emptied", "", ""},
    };
    for (const auto& c : cases) {
        DatePicker dtp("dtpStart");
        // Both end years are allowed: the render below shows data-min 01/01/2000 and data-max
        // 31/12/2030, and 2031 is refused.
        dtp.setYearRange(2000, 2030);
        // Every case compares against this starting date, so a failure here would make the whole
        // table meaningless.
        ASSERT_TRUE(dtp.setDate(Date{2024, 6, 15}));
        dtp.applyPosted(formOf({{"dtpStart", c.posted}}));
        EXPECT_EQ(dtp.text(), c.after) << c.name;
    }
}

TEST(DatePicker, RendersADayFirstTextBoxWithACalendarButtonOrPlainText)
{
    DatePicker dtp("dtpStart");
    dtp.setYearRange(2000, 2030);
    // A date outside the year range is refused, and the picker stays empty.
    EXPECT_FALSE(dtp.setDate(Date{1999, 1, 1}));
    EXPECT_TRUE(dtp.empty());
    ASSERT_TRUE(dtp.setText("12/10/2026"));
    const std::string html = htmlOf(dtp);
    for (const char* part : {"type=\"text\"", "value=\"12/10/2026\"", "placeholder=\"dd/mm/yyyy\"",
                             "inputmode=\"numeric\"", "aria-label=\"Date\"", "data-min=\"01/01/2000\"",
                             "data-max=\"31/12/2030\"", "aria-label=\"Choose a date from the calendar\""})
        EXPECT_TRUE(contains(html, part)) << part;
    // The date is typed into a plain text box in day-first order, with a separate calendar button,
    // rather than a native date input.
    EXPECT_FALSE(contains(html, "type=\"date\""));

    dtp.setLabelledBy("lblStart");
    EXPECT_TRUE(contains(htmlOf(dtp), "aria-labelledby=\"lblStart\""));
    // When read-only, the picker renders only a span with the date: no input, no calendar button,
    // and it takes no input.
    dtp.setReadOnly(true);
    const std::string plain = htmlOf(dtp);
    EXPECT_TRUE(contains(plain, ">12/10/2026</span>"));
    EXPECT_FALSE(contains(plain, "<input"));
    EXPECT_FALSE(contains(plain, "<button"));
    EXPECT_FALSE(dtp.acceptsInput());
}

/// Two date boxes, a time box and a button that counts its clicks.
class DatesPage : public Page {
public:
    explicit DatesPage(WebSession& s) : Page(s, "TfrmDates")
    {
        dtpFrom = add<DatePicker>("dtpFrom");
        dtpTo = add<DatePicker>("dtpTo");
        tmStart = add<TimeEdit>("tmStart");
        dtpFrom->setDate(Date{2026, 10, 12});
        dtpTo->setDate(Date{2026, 10, 16});
        // 8 * 60 = 480 minutes after midnight, shown as "08:00".
        tmStart->setMinutes(8 * 60);
        // Counts clicks, so the tests can tell whether an unreadable field stopped the handler.
        add<Button>("cmdSave", "Save")->onClick = [this] { ++saves; };
    }
    int saves = 0;
    DatePicker* dtpFrom;
    DatePicker* dtpTo;
    TimeEdit* tmStart;
};

// After each match the search moves on by one character, so overlapping matches all count: "aa"
// occurs twice in "aaa".
size_t occurrences(const std::string& text, const std::string& needle)
{
    size_t n = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
        ++n;
    return n;
}

// Two unreadable dates and an unreadable time in one post: each control keeps its value, the Save
// handler does not run, and each message appears only once on the page even though two dates
// failed. A second post with readable text then saves once and shows no message.
TEST(DatePicker, UnreadableTextKeepsTheValueRunsNoHandlerAndIsReportedOncePerPost)
{
    Harness h;
    auto& page = h.open<DatesPage>();
    const std::string first =
        h.post({{"dtpFrom", "31/02/2026"}, {"dtpTo", "next week"}, {"tmStart", "25:00"}, {"__event", "cmdSave:click"}});
    EXPECT_EQ(page.dtpFrom->text(), "12/10/2026");
    EXPECT_EQ(page.dtpTo->text(), "16/10/2026");
    EXPECT_EQ(page.tmStart->text(), "08:00");
    EXPECT_EQ(occurrences(first, kUnreadableDateMessage), 1u);
    EXPECT_EQ(occurrences(first, kUnreadableTimeMessage), 1u);
    EXPECT_EQ(page.saves, 0);

    const std::string second =
        h.post({{"dtpFrom", "13/10/26"}, {"dtpTo", "16102026"}, {"tmStart", "0830"}, {"__event", "cmdSave:click"}});
    EXPECT_EQ(page.saves, 1);
    EXPECT_EQ(page.dtpFrom->text(), "13/10/2026");
    EXPECT_EQ(page.tmStart->text(), "08:30");
    EXPECT_FALSE(contains(second, kUnreadableDateMessage));
    EXPECT_FALSE(contains(second, kUnreadableTimeMessage));
}

TEST(DatePicker, AYearOutsideTheRangeNamesTheRange)
{
    Harness h;
    auto& page = h.open<DatesPage>();
    // The range is set after the page has rendered, and the next post checks against it.
    page.dtpFrom->setYearRange(2000, 2030);
    const std::string html = h.post({{"dtpFrom", "01/01/2031"}});
    EXPECT_EQ(page.dtpFrom->text(), "12/10/2026");
    // The message gives both ends of the range in day-first form.
    EXPECT_TRUE(contains(html, "Please enter a date between 01/01/2000 and 31/12/2030."));
}

TEST(TimeEdit, RendersHoursAndMinutesOrPlainText)
{
    TimeEdit tm("tmStart");
    // "7:05" is accepted and stored as 07:05.
    ASSERT_TRUE(tm.setText("7:05"));
    const std::string html = htmlOf(tm);
    for (const char* part : {"value=\"07:05\"", "placeholder=\"hh:mm\"", "inputmode=\"numeric\"",
                             "aria-label=\"Time\""})
        EXPECT_TRUE(contains(html, part)) << part;
    // 24 * 60 = 1440 is one past 23:59 (1439), so it is refused and the time stays 07:05.
    EXPECT_FALSE(tm.setMinutes(24 * 60));
    tm.setEnabled(false);
    EXPECT_TRUE(contains(htmlOf(tm), ">07:05</span>"));
}

// Clamp moves a number outside 0..23 to the nearer end ("30" gives 23, "-4" gives 0); Reject keeps
// 1. Blanks around a number are allowed. Letters, empty text, decimals and "99999999999999999999",
// which is too large for 64 bits, all keep 1. "9999999999" is too large for 32 bits but still
// clamps to 23.
TEST(SpinEdit, ClampsOrRejectsValuesOutsideItsRange)
{
    using P = SpinEdit::OutOfRange;
    struct Case {
        P policy;
        const char* posted;
        int after;
    };
    const Case cases[] = {
        {P::Clamp, "5", 5},    {P::Clamp, " 7 ", 7},  {P::Clamp, "30", 23},  {P::Clamp, "-4", 0},
        {P::Reject, "30", 1},  {P::Reject, "-4", 1},  {P::Reject, "23", 23}, {P::Clamp, "abc", 1},
        {P::Clamp, "", 1},     {P::Clamp, "5.5", 1},  {P::Clamp, "99999999999999999999", 1},
        {P::Clamp, "9999999999", 23},
    };
    for (const auto& c : cases) {
        SpinEdit sp("spHours");
        sp.setRange(0, 23);
        sp.setValue(1);
        sp.setOutOfRange(c.policy);
        sp.applyPosted(formOf({{"spHours", c.posted}}));
        EXPECT_EQ(sp.value(), c.after) << c.posted << (c.policy == P::Clamp ? " clamp" : " reject");
    }
}

// "HH", "MM" and "SS" are filled with the hour, minute and second, and "dd", "mm" and "yyyy" with
// the date, so letter case tells minutes from months. Other text is copied unchanged ("HH h" gives
// "07 h"), and an empty format gives empty text.
TEST(LiveClock, FormatsTheFieldsOfItsFormat)
{
    const DateTime t{Date{2024, 3, 5}, 7, 8, 9};
    const std::pair<const char*, const char*> cases[] = {
        {"HH:MM:SS", "07:08:09"},
        {"dd/mm/yyyy HH:MM", "05/03/2024 07:08"},
        {"HH h", "07 h"},
        {"", ""},
    };
    for (const auto& [format, expected] : cases)
        EXPECT_EQ(LiveClock::formatTime(t, format), expected) << format;
    // A clock left at its default format renders HH:MM:SS in data-zw-clock.
    EXPECT_TRUE(contains(htmlOf(LiveClock("clk")), "data-zw-clock=\"HH:MM:SS\""));
}

} // namespace
} // namespace zorv::web::testing
