/*
 * Exercises DateRangeBar, a control with a start and an end date box. Posted values are applied
 * only where they parse to a real date within the bar's year range, and setRange changes both
 * boxes or neither. Defaults are resolved through DateChoice, and rendering gives each box a
 * caption whose id derives from the box name. The fixture puts the bar on a page in a web session,
 * so a posted form reaches the bar and a change event runs its handler.
 */
#include "pagekit/DateRangeBar.h"

#include "web/WebApplication.h"
#include "web/WebSession.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zorv::pagekit {
namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;

// Adds each name and value pair, in order, to a fresh PostedForm.
web::PostedForm formOf(const Fields& fields)
{
    web::PostedForm form;
    for (const auto& [name, value] : fields)
        form.add(name, value);
    return form;
}

std::string htmlOf(const web::Control& control)
{
    web::HtmlWriter w;
    control.render(w);
    return w.take();
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

/// A bar holding 10/06/2024 to 14/06/2024 that accepts the years 2000 to 2030.
std::unique_ptr<DateRangeBar> juneWeek()
{
    // The bar is built with only its name, so its boxes post as dtpStart and dtpEnd, the names the
    // cases below use.
    auto bar = std::make_unique<DateRangeBar>("barDates");
    bar->setYearRange(2000, 2030);
    // If the starting range is refused, the failure is reported in whichever test called juneWeek.
    EXPECT_TRUE(bar->setRange({{2024, 6, 10}, {2024, 6, 14}}));
    return bar;
}

TEST(DateRangeBar, AppliesPostedDatesAndKeepsUnusableOnes)
{
    struct Case {
        const char* name;
        Fields posted;
        const char* start;
        const char* end;
    };
    // The accepted forms are yyyy-mm-dd and d/m/yyyy, shown back as dd/mm/yyyy. Only a posted box
    // changes, even when the end then falls before the start. Empty, impossible, out-of-year or
    // non-date text leaves the box at its date, and fields named like the bar or a caption are not
    // read.
    const Case cases[] = {
        {"browser format", {{"dtpStart", "2024-02-29"}, {"dtpEnd", "2024-12-31"}}, "29/02/2024", "31/12/2024"},
        {"typed format", {{"dtpStart", "1/3/2024"}, {"dtpEnd", "01/01/2025"}}, "01/03/2024", "01/01/2025"},
        {"only the end posted", {{"dtpEnd", "2024-06-09"}}, "10/06/2024", "09/06/2024"},
        {"emptied boxes keep their dates", {{"dtpStart", ""}, {"dtpEnd", ""}}, "10/06/2024", "14/06/2024"},
        {"no such day", {{"dtpStart", "2023-02-29"}, {"dtpEnd", "31/04/2024"}}, "10/06/2024", "14/06/2024"},
        {"outside the years", {{"dtpStart", "31/12/1999"}, {"dtpEnd", "2031-01-01"}}, "10/06/2024", "14/06/2024"},
        {"text", {{"dtpStart", "<script>"}, {"dtpEnd", "tomorrow"}}, "10/06/2024", "14/06/2024"},
        {"other fields", {{"barDates", "2024-01-01"}, {"dtpStartCaption", "2024-01-01"}}, "10/06/2024", "14/06/2024"},
    };
    for (const auto& c : cases) {
        // Each case gets a fresh bar so that one case's post cannot carry into the next.
        auto bar = juneWeek();
        bar->applyPosted(formOf(c.posted));
        EXPECT_EQ(bar->startPicker().text(), c.start) << c.name;
        EXPECT_EQ(bar->endPicker().text(), c.end) << c.name;
    }
}

TEST(DateRangeBar, AHiddenOrDisabledBoxIgnoresItsPost)
{
    const Fields posted = {{"dtpStart", "2024-01-01"}, {"dtpEnd", "2024-01-31"}};
    auto hidden = juneWeek();
    hidden->startPicker().setVisible(false);
    hidden->applyPosted(formOf(posted));
    // The hidden start keeps 10 June while the end takes 31 January, so the range may run
    // backwards.
    EXPECT_EQ(hidden->range(), (DateRange{{2024, 6, 10}, {2024, 1, 31}}));

    auto disabled = juneWeek();
    disabled->endPicker().setEnabled(false);
    disabled->applyPosted(formOf(posted));
    EXPECT_EQ(disabled->range(), (DateRange{{2024, 1, 1}, {2024, 6, 14}}));
}

TEST(DateRangeBar, SetRangeChangesBothOrNeither)
{
    auto bar = juneWeek();
    // 2031 lies past the year range and 30 February is no day; either refusal leaves both boxes at
    // the June week.
    EXPECT_FALSE(bar->setRange({{2024, 7, 1}, {2031, 1, 1}}));
    EXPECT_FALSE(bar->setRange({{2024, 2, 30}, {2024, 7, 1}}));
    EXPECT_EQ(bar->range(), (DateRange{{2024, 6, 10}, {2024, 6, 14}}));
}

TEST(DateRangeBar, AppliesItsDefaultsForTheContext)
{
    const leave::LeaveYear year{Date{2024, 4, 1}, Date{2025, 3, 31}};
    // The boxes are named edtFrom and edtTo, with the captions From and To.
    DateRangeBar bar("barDates", {"edtFrom", "edtTo", "From", "To"});
    bar.setDefaults(DateChoice::leaveYearStart(), DateChoice::yesterday());
    // On 1 January 2025, the leave year start gives 1 April 2024 and yesterday gives 31 December
    // 2024.
    bar.applyDefaults(DateContext{Date{2025, 1, 1}, year});
    EXPECT_EQ(bar.range(), (DateRange{{2024, 4, 1}, {2024, 12, 31}}));

    // Without a leave year the start box is emptied, not left at an old date.
    bar.applyDefaults(DateContext{Date{2025, 1, 1}, std::nullopt});
    EXPECT_EQ(bar.start(), std::nullopt);
    EXPECT_EQ(bar.end(), (Date{2024, 12, 31}));
    // range() is empty as soon as either box is empty.
    EXPECT_EQ(bar.range(), std::nullopt);

    // A default outside the boxes' years empties the box too.
    bar.setYearRange(2000, 2024);
    bar.setDefaults(DateChoice::today(), DateChoice::tomorrow());
    // Tomorrow would be 1 January 2025, past a year range that ends at 2024, so the end box is
    // emptied while the start takes 31 December.
    bar.applyDefaults(DateContext{Date{2024, 12, 31}, year});
    EXPECT_EQ(bar.start(), (Date{2024, 12, 31}));
    EXPECT_EQ(bar.end(), std::nullopt);
}

TEST(DateRangeBar, RendersEachBoxWithItsCaption)
{
    DateRangeBar bar("barDates", {"dtpFrom", "dtpTo", "Review From", "To <now>"});
    bar.setRange({{2024, 2, 29}, {2024, 3, 1}});
    const std::string html = htmlOf(bar);
    // The caption id is the box name plus Caption, caption text is HTML-escaped, and values render
    // as yyyy-mm-dd. There is no data-zw-post while no change handler is set.
    EXPECT_TRUE(contains(html, "id=\"barDates\""));
    EXPECT_TRUE(contains(html, "id=\"dtpFromCaption\""));
    EXPECT_TRUE(contains(html, ">Review From<"));
    EXPECT_TRUE(contains(html, "To &lt;now&gt;"));
    EXPECT_TRUE(contains(html, "name=\"dtpFrom\""));
    EXPECT_TRUE(contains(html, "value=\"2024-02-29\""));
    EXPECT_TRUE(contains(html, "aria-labelledby=\"dtpToCaption\""));
    EXPECT_FALSE(contains(html, "data-zw-post"));

    bar.endPicker().setVisible(false);
    // A hidden box renders no caption either.
    EXPECT_FALSE(contains(htmlOf(bar), "dtpToCaption"));
}

// --- on a page: the post reaches the bar, and a change runs its handler -------

class TfrmPeriod : public web::Page {
public:
    explicit TfrmPeriod(web::WebSession& s) : Page(s, "TfrmPeriod")
    {
        // Added through the page, so that posts to the page are routed to the bar.
        barDates = add<DateRangeBar>("barDates");
        barDates->setRange({{2024, 6, 10}, {2024, 6, 14}});
    }
    DateRangeBar* barDates;
};

class PeriodApp : public web::WebApplication {
public:
    void sessionStarted(web::WebSession& s) override { openStartPage(s); }
    void sessionClosed(web::WebSession&) override {}
    // Any exception from a handler fails the test, and the session then goes back to its start
    // page.
    void sessionException(web::WebSession& s, const std::exception& e) override
    {
        ADD_FAILURE() << "handler raised: " << e.what();
        s.releaseAllPages();
        openStartPage(s);
    }
    void openStartPage(web::WebSession& s) override { s.open<TfrmPeriod>(); }
};

struct DateRangeBarOnAPage : ::testing::Test {
    PeriodApp app;
    // The session is declared after app, so it is built after the app it is given and destroyed
    // before it.
    web::WebSession session{"s1", app};
    TfrmPeriod* page = nullptr;

    void SetUp() override
    {
        page = &session.open<TfrmPeriod>();
        // Rendered once before any post, since post() sends back the session's current render
        // serial and CSRF token.
        session.renderDocument();
    }
    // Builds a POST with the serial and token first and then the given fields; __event names the
    // box and the event, as in dtpStart:change.
    void post(const Fields& fields)
    {
        web::WebRequest r;
        r.isPost = true;
        r.form.add("__serial", std::to_string(session.renderSerial()));
        r.form.add("__csrf", session.csrfToken());
        for (const auto& [name, value] : fields)
            r.form.add(name, value);
        session.handle(r);
    }
};

TEST_F(DateRangeBarOnAPage, AChangeRunsTheHandlerWithBothDates)
{
    std::vector<DateRange> seen;
    page->barDates->setOnChange([&seen](const DateRange& range) { seen.push_back(range); });
    // Setting a handler makes the rendered page carry data-zw-post.
    EXPECT_TRUE(contains(session.renderDocument(), "data-zw-post"));

    post({{"dtpStart", "2024-06-03"}, {"dtpEnd", "2024-06-14"}, {"__event", "dtpStart:change"}});
    // The emptied end keeps 14 June, so the second change reports the same range as the first.
    post({{"dtpStart", "2024-06-03"}, {"dtpEnd", ""}, {"__event", "dtpEnd:change"}});
    const std::vector<DateRange> expected = {
        {{2024, 6, 3}, {2024, 6, 14}},
        {{2024, 6, 3}, {2024, 6, 14}},
    };
    EXPECT_EQ(seen, expected);
}

TEST_F(DateRangeBarOnAPage, ADisabledBarTakesNoPostAndRunsNoHandler)
{
    int changes = 0;
    page->barDates->setOnChange([&changes](const DateRange&) { ++changes; });
    page->barDates->setInputEnabled(false);
    session.renderDocument();
    post({{"dtpStart", "2024-01-01"}, {"__event", "dtpStart:change"}});
    // With input disabled, the posted start is ignored and the box keeps 10 June.
    EXPECT_EQ(page->barDates->start(), (Date{2024, 6, 10}));
    EXPECT_EQ(changes, 0);
}

} // namespace
} // namespace zorv::pagekit
