/*
 * Builds the find box, the Find button and the result list, and ties them to an EmployeePicker.
 * find() normalises the typed text with EmployeeSet::searchText, asks the picker for matches and
 * keeps both the text and the matches in FoundList on the server. Each result renders as a submit
 * button that posts only its index. FoundList::dispatch checks that index against the kept results
 * before onChoose, and choose() maps it back to a staff number for the picker, which checks the
 * set again. A taken choice empties the box and results; a refused one repeats the search and
 * shows the no-rights message.
 */
#include "pagekit/EmployeeSearch.h"

#include "common/Text.h"
#include "pagekit/EmployeePicker.h"
#include "session/ActionRights.h"
#include "web/Page.h"
#include "web/WebSession.h"
#include "web/controls/Button.h"
#include "web/controls/Edit.h"

namespace zorv::pagekit {

namespace {

constexpr const char* kBoxId = "edtFind";
constexpr const char* kFindId = "cmdFind";
constexpr const char* kFoundId = "lstFound";
// This is the event name each result button posts; dispatch accepts no other.
constexpr std::string_view kChoose = "choose";

/// "Surname, Forenames (staff no.)", leaving out a name part that is empty.
std::string caption(const EmployeeSet::Match& match)
{
    // For example, surname "Byrne", forenames "Mary" and staff number "1002" give "Byrne, Mary
    // (1002)". With no surname this gives "Mary (1002)", and with neither name trim leaves
    // "(1002)".
    std::string name = match.surname;
    if (!match.forenames.empty())
        name += (name.empty() ? "" : ", ") + match.forenames;
    return trim(name + " (" + match.staffNo + ")");
}

} // namespace

/// The labelled search box. The script finds it by data-zw-find (the button
/// to click while typing) and data-zw-found (the results to redraw).
class EmployeeSearch::FindBox : public web::Edit {
public:
    // The input's own length limit matches the one searchText() applies, so the server-side text
    // is never longer than what the browser allows.
    FindBox() : Edit(kBoxId) { setMaxLength(static_cast<int>(EmployeeSet::kMaxSearchLength)); }

    void render(web::HtmlWriter& w) const override
    {
        // The label's for attribute names the input's id, tying the visible caption to the box.
        w.open("label").attr("for", id()).cls("form-label mb-0").end().text("Find an employee").close("label");
        w.open("input").attr("type", "search").attr("name", id());
        writeCommonAttributes(w, "form-control zw-edit zw-find-box");
        w.attr("value", text())
            .attr("maxlength", static_cast<long long>(EmployeeSet::kMaxSearchLength))
            .attr("autocomplete", "off")
            .attr("placeholder", "Name or staff no.")
            .attr("data-zw-find", kFindId)
            .attr("data-zw-found", kFoundId)
            .flag("disabled", !enabled())
            .end();
    }
};

/// The results of the last search, kept on the server; each is a button that
/// posts its position.
class EmployeeSearch::FoundList : public web::Control {
public:
    FoundList() : Control(kFoundId) {}

    // The text and the matches are replaced together, so searched() and found() always describe
    // the same search.
    void show(std::string searched, std::vector<EmployeeSet::Match> found)
    {
        searched_ = std::move(searched);
        found_ = std::move(found);
    }
    const std::string& searched() const { return searched_; }
    const std::vector<EmployeeSet::Match>& found() const { return found_; }

    std::function<void(int index)> onChoose;

    void render(web::HtmlWriter& w) const override
    {
        w.open("div");
        writeCommonAttributes(w, "zw-found w-100");
        // aria-live lets assistive technology announce results when the script redraws this
        // element alone.
        w.attr("aria-live", "polite").end();
        if (!found_.empty()) {
            w.open("div").cls("list-group").end();
            for (std::size_t i = 0; i < found_.size(); ++i) {
                // The value encodes this control's id, kChoose and the position i. The staff
                // number itself is never in the page, only its position in the kept results.
                w.open("button")
                    .attr("type", "submit")
                    .attr("name", "__event")
                    .attr("value", web::Event::encode(id(), kChoose, static_cast<int>(i)))
                    .cls("list-group-item list-group-item-action zw-found-item")
                    .end()
                    .text(caption(found_[i]))
                    .close("button");
            }
            w.close("div");
        } else if (EmployeeSet::isSearchable(searched_)) {
            w.element("p", "small text-muted mb-0", "No employee matches \"" + searched_ + "\".");
        }
        w.close("div");
    }

    bool dispatch(const web::Event& e) override
    {
        // The row must fall inside the kept results and carry no column, so a post from an older,
        // longer list or a made-up position is not taken.
        const bool isShownResult = e.row >= 0 && static_cast<std::size_t>(e.row) < found_.size() && e.col < 0;
        if (e.name != kChoose || !isShownResult || !onChoose)
            return false;
        onChoose(e.row);
        return true;
    }

private:
    std::string searched_;
    std::vector<EmployeeSet::Match> found_;
};

EmployeeSearch::EmployeeSearch(std::string id, EmployeePicker& picker) : Region(std::move(id)), picker_(picker)
{
    setCssClass("zw-find d-flex flex-wrap align-items-center gap-2 mb-2");
    edtFind_ = add<FindBox>();
    // The button is not kept in a member; it is only reached through its click handler.
    auto* cmdFind = add<web::Button>(kFindId, "Find");
    cmdFind->setVariant("outline-secondary");
    cmdFind->onClick = [this] { find(); };
    lstFound_ = add<FoundList>();
    lstFound_->onChoose = [this](int index) { choose(index); };
}

EmployeeSearch::~EmployeeSearch() = default;

const std::string& EmployeeSearch::searched() const { return lstFound_->searched(); }

const std::vector<EmployeeSet::Match>& EmployeeSearch::found() const { return lstFound_->found(); }

void EmployeeSearch::clear()
{
    edtFind_->setText({});
    // Emptying the searched text as well keeps FoundList from showing the no-match line.
    lstFound_->show({}, {});
}

void EmployeeSearch::find()
{
    // The kept text is the trimmed, length-cut form, which is also what searched() returns.
    std::string text = EmployeeSet::searchText(edtFind_->text());
    // The picker returns nothing before its first open() and for text that isSearchable() rejects.
    std::vector<EmployeeSet::Match> found = picker_.search(text);
    lstFound_->show(std::move(text), std::move(found));
    // The user goes on typing, or tabs on to the results.
    if (page())
        page()->session().focusAfterLoad(kBoxId);
}

void EmployeeSearch::choose(int index)
{
    // When mayChoose refuses, nothing changes here and no message is shown; the caller of
    // mayChoose reports why.
    if (mayChoose && !mayChoose())
        return;
    // dispatch() has already bounded index by found().size(), so at() finds a result.
    const std::string staffNo = found().at(static_cast<std::size_t>(index)).staffNo;
    // The picker checks membership in the database again; on success it runs onChange unless the
    // employee is already shown.
    if (picker_.choose(staffNo)) {
        clear();
        return;
    }
    // The employee left the set after the search, or the post was forged.
    find();
    // find() has already redrawn the results from the current set before the message is shown.
    if (page())
        page()->session().showMessage(session::kNoRightsMessage);
}

} // namespace zorv::pagekit
