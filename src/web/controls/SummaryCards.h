#pragma once

#include "web/Control.h"

#include <functional>
#include <string>
#include <vector>

namespace zorv::web {

/// One card of a SummaryCards region. Screen readers read the caption, the
/// figure and the detail together, in that order.
struct SummaryCard {
    std::string caption;    ///< what the figure is ("Leave")
    std::string figure;     ///< the figure itself ("9.5 days left")
    std::string detail;     ///< more about it ("of 20.5 · 16 taken"); may be empty
    bool clickable = false; ///< a click posts the card's event to onCardClick
};

/// A small region of cards above a page's main content, each a figure with
/// its caption, kept under a key the page chooses. The cards show in the
/// order they were first set; a region without cards writes nothing.
class SummaryCards : public Control {
public:
    explicit SummaryCards(std::string id);

    /// Shows card under key: replaces the card of that key in its place,
    /// else adds it at the end.
    void set(const std::string& key, SummaryCard card);
    /// Takes away the card of key; nothing when there is none.
    void remove(const std::string& key);
    /// The card of key; nullptr when there is none.
    const SummaryCard* find(const std::string& key) const;
    bool empty() const { return cards_.empty(); }

    /// Runs for a click on a clickable card, with its key.
    std::function<void(const std::string& key)> onCardClick;

    void render(HtmlWriter& w) const override;
    bool dispatch(const Event& e) override;

private:
    struct Keyed {
        std::string key;
        SummaryCard card;
    };
    void renderCard(HtmlWriter& w, int index) const;

    std::vector<Keyed> cards_;
};

} // namespace zorv::web
