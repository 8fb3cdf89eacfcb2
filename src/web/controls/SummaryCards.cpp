/*
 * Holds cards in a vector of key/card pairs, kept in the order each key was first set. Each card
 * renders as a list item; a clickable card becomes a submit button whose event carries the card's
 * position. dispatch maps that position back to its key and calls onCardClick with it.
 */
#include "web/controls/SummaryCards.h"

#include <algorithm>

namespace zorv::web {

SummaryCards::SummaryCards(std::string id) : Control(std::move(id)) {}

void SummaryCards::set(const std::string& key, SummaryCard card)
{
    // A linear search by key; replacing a card keeps its position.
    auto it = std::find_if(cards_.begin(), cards_.end(), [&](const Keyed& k) { return k.key == key; });
    if (it != cards_.end())
        it->card = std::move(card);
    else
        cards_.push_back({key, std::move(card)});
}

void SummaryCards::remove(const std::string& key)
{
    // set never adds a second card under a key, so at most one card is erased.
    std::erase_if(cards_, [&](const Keyed& k) { return k.key == key; });
}

const SummaryCard* SummaryCards::find(const std::string& key) const
{
    auto it = std::find_if(cards_.begin(), cards_.end(), [&](const Keyed& k) { return k.key == key; });
    // The pointer goes into cards_, so a later set or remove can invalidate it.
    return it == cards_.end() ? nullptr : &it->card;
}

void SummaryCards::render(HtmlWriter& w) const
{
    // An empty region writes no section at all.
    if (cards_.empty())
        return;
    w.open("section");
    writeCommonAttributes(w, "zw-cards");
    w.attr("aria-label", "Summary").end();
    w.open("ul").cls("zw-card-list").end();
    for (int i = 0; i < static_cast<int>(cards_.size()); ++i)
        renderCard(w, i);
    w.close("ul").close("section");
}

void SummaryCards::renderCard(HtmlWriter& w, int index) const
{
    const SummaryCard& card = cards_[static_cast<size_t>(index)].card;
    // A card is rendered as a button only when it is flagged clickable and a handler exists.
    const bool clickable = card.clickable && onCardClick;
    w.open("li").cls("zw-card card").end();
    if (clickable) {
        w.open("button")
            .attr("type", "submit")
            .attr("name", "__event")
            .attr("value", Event::encode(id(), "card", index));
        w.cls("zw-card-body zw-card-button").flag("disabled", !enabled()).end();
    } else {
        w.open("p").cls("zw-card-body").end();
    }
    // One run of text, spaced, so that it is read as one sentence.
    w.open("span").cls("zw-card-caption").end().text(card.caption);
    // The colon is seen only by screen readers, so they read "Leave: 9.5 days left", while sighted
    // users see "Leave 9.5 days left".
    w.open("span").cls("visually-hidden").end().text(":").close("span").close("span").text(" ");
    w.element("span", "zw-card-figure", card.figure);
    if (!card.detail.empty())
        w.text(" ").element("span", "zw-card-detail", card.detail);
    w.close(clickable ? "button" : "p");
    w.close("li");
}

bool SummaryCards::dispatch(const Event& e)
{
    // Rejects other event names, events with a column, and rows outside the current cards. The row
    // is matched against the current order of cards.
    if (e.name != "card" || e.col >= 0 || e.row < 0 || e.row >= static_cast<int>(cards_.size()))
        return false;
    const Keyed& keyed = cards_[static_cast<size_t>(e.row)];
    // Checked again here, because only clickable cards with a handler were rendered as buttons.
    if (!keyed.card.clickable || !onCardClick)
        return false;
    onCardClick(keyed.key);
    return true;
}

} // namespace zorv::web
