/*
 * Tests the SummaryCards control and an Image button through their rendered HTML and dispatched
 * events. Cards are held by key: setting a key again replaces that card in its place, and removing
 * an unknown key does nothing. Only clickable cards get an event button. Dispatch runs onCardClick
 * with the card's key only for a card event with one in-range position on a clickable card.
 */
#include "ControlHarness.h"

#include "web/controls/Image.h"
#include "web/controls/SummaryCards.h"

#include <regex>

namespace zorv::web::testing {
namespace {

/// The text a screen reader reads: the markup without its tags.
std::string textOf(const std::string& html) { return std::regex_replace(html, std::regex("<[^>]*>"), ""); }

// Builds a SummaryCard in member order: caption, figure, detail, then whether it can be clicked.
SummaryCard card(std::string caption, std::string figure, std::string detail = {}, bool clickable = false)
{
    return {std::move(caption), std::move(figure), std::move(detail), clickable};
}

TEST(SummaryCards, KeyedCardsKeepTheirPlace)
{
    SummaryCards cards("regCards");
    // A control with no cards renders nothing at all.
    EXPECT_EQ(htmlOf(cards), "") << "no cards: no empty region";

    cards.set("leave", card("Leave", "9.5 days left", "of 20.5 · 16 taken"));
    cards.set("flexi", card("Flexi", "2:30 in credit"));
    // Setting leave again after flexi must not move it behind flexi.
    cards.set("leave", card("Leave", "8 days left", "of 20.5 · 17.5 taken"));
    EXPECT_EQ(textOf(htmlOf(cards)), "Leave: 8 days left of 20.5 · 17.5 taken"
                                     "Flexi: 2:30 in credit")
        << "a card set again stays in its place; caption, figure and detail read as one sentence";

    cards.remove("leave");
    // Removing a key that was never set is a no-op.
    cards.remove("nothing");
    EXPECT_EQ(textOf(htmlOf(cards)), "Flexi: 2:30 in credit");
    EXPECT_EQ(cards.find("leave"), nullptr);
    cards.remove("flexi");
    EXPECT_TRUE(cards.empty());
}

TEST(SummaryCards, RendersAListOfCardsWithCardEventsForClickableOnes)
{
    SummaryCards cards("regCards");
    // A handler is set so clickable cards are rendered with their event button.
    cards.onCardClick = [](const std::string&) {};
    cards.set("leave", card("Leave", "<b>9</b>", "", true));
    cards.set("flexi", card("Flexi", "2:30"));
    const std::string html = htmlOf(cards);
    EXPECT_TRUE(contains(html, R"(<section id="regCards" class="zw-cards" aria-label="Summary"><ul)")) << html;
    // The card event position is the card's index in display order, here 0 for leave.
    EXPECT_TRUE(contains(html, R"(name="__event" value="regCards:card:0")")) << html;
    EXPECT_FALSE(contains(html, "regCards:card:1")) << "the flexi card is not clickable";
    // The figure is escaped, so markup in it shows as text.
    EXPECT_TRUE(contains(html, "&lt;b&gt;9&lt;/b&gt;")) << "figures are text";
}

TEST(SummaryCards, OnlyClickableCardsShownRunTheHandler)
{
    SummaryCards cards("regCards");
    std::vector<std::string> clicked;
    cards.onCardClick = [&](const std::string& key) { clicked.push_back(key); };
    cards.set("leave", card("Leave", "9", "", true));
    cards.set("flexi", card("Flexi", "2:30"));
    struct Case {
        const char* name;
        Event event;
        bool dispatched;
    };
    const Case cases[] = {
        {"the clickable card", {"regCards", "card", 0}, true},
        {"a card that is not clickable", {"regCards", "card", 1}, false},
        {"past the cards", {"regCards", "card", 2}, false},
        {"without a position", {"regCards", "card"}, false},
        {"with a column", {"regCards", "card", 0, 0}, false},
        {"another event", {"regCards", "click", 0}, false},
    };
    // Each case is dispatched to the same control, so the recorded keys collect across all of
    // them.
    for (const Case& c : cases)
        EXPECT_EQ(cards.dispatch(c.event), c.dispatched) << c.name;
    // Only the clickable card at position 0 reached the handler.
    EXPECT_EQ(clicked, std::vector<std::string>{"leave"});
}

TEST(Image, CaptionIsWrittenBesideTheIconAndTheAltTextNamesTheButton)
{
    Image image("imgBrowse");
    image.setIcon("list-ul");
    image.setAltText("Browse the employees");
    image.setCaption("Browse");
    image.onClick = [] {};
    const std::string html = htmlOf(image);
    // The alt text labels the button, while the caption is visible text inside it.
    EXPECT_TRUE(contains(html, R"(aria-label="Browse the employees")")) << html;
    EXPECT_TRUE(contains(html, R"(<span class="zw-image-caption">Browse</span></button>)")) << html;
}

} // namespace
} // namespace zorv::web::testing
