/*
 * Tests how the choice controls (combo box, list box, radio group and check box) take posted form
 * values, render their HTML and run change handlers, plus how several controls render when
 * read-only. Most tests build a control on its own, feed it a PostedForm through applyPosted, then
 * check its state or look for fragments of its HTML. Two tests go through a Harness session
 * instead, rendering a page and posting to it as the browser would. Table-driven tests build a
 * fresh control for each case, so no case sees another's state.
 */
#include "ControlHarness.h"

#include "web/controls/ChangeEvent.h"
#include "web/controls/CheckBox.h"
#include "web/controls/ComboBox.h"
#include "web/controls/Edit.h"
#include "web/controls/ListBox.h"
#include "web/controls/Memo.h"
#include "web/controls/RadioGroup.h"

#include <functional>
#include <memory>
#include <optional>

namespace zorv::web::testing {
namespace {

// A posted value is taken only when it is a plain decimal index of an existing item, or -1 when
// none can be chosen. Anything else leaves the earlier index. For example, with three items
// (indexes 0 to 2), "3" is past the end, so the index stays at 1.
TEST(ComboBox, TakesOnlyAnIndexOfItsOwnList)
{
    struct Case {
        const char* name;
        bool noSelectionItem;
        int before;
        // Holds std::nullopt when the field is left off the form entirely, which is not the same
        // as posting an empty string.
        std::optional<std::string> posted;
        int after;
    };
    // "-1" is taken only when the no-selection entry exists, or when nothing was chosen anyway.
    // With item 1 chosen and no such entry, the index stays 1.
    const Case cases[] = {
        {"index", false, 0, "2", 2},
        {"index past the items", false, 1, "3", 1},
        {"negative index", false, 1, "-2", 1},
        {"item text instead of its index", false, 1, "Gamma", 1},
        {"index with a blank", false, 1, " 2", 1},
        {"index with a sign", false, 1, "+2", 1},
        {"index past 32 bits", false, 1, "99999999999", 1},
        {"empty", false, 1, "", 1},
        {"nothing posted", false, 2, std::nullopt, 2},
        {"no-selection entry", true, 1, "-1", -1},
        {"none while an item is chosen and no entry offers it", false, 1, "-1", 1},
        {"none while nothing was chosen", false, -1, "-1", -1},
    };
    for (const auto& c : cases) {
        ComboBox cbo("cboPlace");
        cbo.setItems({"Alpha", "Beta", "Gamma"});
        cbo.setNoSelectionItem(c.noSelectionItem);
        cbo.setItemIndex(c.before);
        // An absent value posts an empty PostedForm, so the combo sees no field at all rather than
        // an empty one.
        cbo.applyPosted(c.posted ? formOf({{"cboPlace", *c.posted}}) : PostedForm());
        EXPECT_EQ(cbo.itemIndex(), c.after) << c.name;
    }
}

// The no-selection entry is rendered first with value -1, and it is the selected option while
// nothing is chosen. A handler turns on posting when the choice changes.
TEST(ComboBox, NoSelectionEntryComesFirstAndStandsForNone)
{
    ComboBox cbo("cboDB");
    // The item's shown text and its value are kept apart: text() gives "Main" and value() gives
    // "db1".
    cbo.addItem("Main", "db1");
    cbo.setNoSelectionItem(true);
    std::string html = htmlOf(cbo);
    EXPECT_TRUE(contains(html, "<option value=\"-1\" selected>-- No Selection --</option>"
                               "<option value=\"0\">Main</option>"));
    // With no onChange handler yet, the list does not post when its choice changes.
    EXPECT_FALSE(contains(html, "data-zw-post"));
    EXPECT_EQ(cbo.text(), "");

    // Even an empty handler is enough to add the post-on-change attribute.
    cbo.onChange = [] {};
    cbo.applyPosted(formOf({{"cboDB", "0"}}));
    html = htmlOf(cbo);
    EXPECT_TRUE(contains(html, "data-zw-post=\"cboDB:change\""));
    EXPECT_TRUE(contains(html, "<option value=\"0\" selected>Main</option>"));
    EXPECT_EQ(cbo.text(), "Main");
    EXPECT_EQ(cbo.value(), "db1");
}

// A disabled list renders only its chosen option inside the select, so no other item can be
// picked. Enabling it again brings the full list back.
TEST(ComboBox, DisabledListShowsOnlyItsChoice)
{
    ComboBox cbo("cboTitle");
    cbo.setItems({"Mr", "Ms", "Dr"});
    cbo.setNoSelectionItem(true);
    cbo.setEnabled(false);
    cbo.setItemIndex(1);
    std::string html = htmlOf(cbo);
    EXPECT_TRUE(contains(html, "disabled><option value=\"1\" selected>Ms</option></select>")) << html;

    cbo.setItemIndex(-1);
    html = htmlOf(cbo);
    // With nothing chosen, the single option left is the no-selection entry.
    EXPECT_TRUE(contains(html, "disabled><option value=\"-1\" selected>-- No Selection --</option></select>"))
        << html;

    cbo.setEnabled(true);
    EXPECT_TRUE(contains(htmlOf(cbo), "<option value=\"2\">Dr</option>"));
}

// dispatch runs the handler once and returns true only for a "change" action, with no row, on a
// ChangeEvent that has a handler.
TEST(ChangeEventTest, RunsOnlyForAControlWideChangeWithAHandler)
{
    struct Case {
        const char* name;
        Event event;
        bool handlerSet;
        bool runs;
    };
    const Case cases[] = {
        {"change", {"cboPlace", "change"}, true, true},
        {"another event", {"cboPlace", "click"}, true, false},
        {"change with a row", {"cboPlace", "change", 0}, true, false},
        {"no handler", {"cboPlace", "change"}, false, false},
    };
    for (const Case& c : cases) {
        ChangeEvent onChange;
        int runs = 0;
        // Left unset in the "no handler" case, where dispatch must return false and run nothing.
        if (c.handlerSet)
            onChange = [&] { ++runs; };
        EXPECT_EQ(onChange.dispatch(c.event), c.runs) << c.name;
        EXPECT_EQ(runs, c.runs ? 1 : 0) << c.name;
    }
}

TEST(ComboBox, ChangeEventRunsOnChange)
{
    Harness h;
    auto& page = h.open<BlankPage>();
    auto* cbo = page.add<ComboBox>("cboPlace");
    cbo->setItems({"Alpha", "Beta"});
    std::string seen;
    cbo->onChange = [&] { seen = cbo->text(); };
    h.render();
    // The posted index 1 reaches the combo before the event is dispatched, so the handler reads
    // "Beta" and not the first item.
    h.post({{"cboPlace", "1"}, {"__event", "cboPlace:change"}});
    EXPECT_EQ(seen, "Beta");
}

TEST(ListBox, TakesTheUsableIndexesOfAPost)
{
    struct Case {
        const char* name;
        bool multi;
        bool marker;
        std::vector<std::string> posted;
        std::vector<int> after;
    };
    const Case cases[] = {
        {"single select takes the first usable index", false, true, {"x", "2", "0"}, {2}},
        {"multi select takes every usable index", true, true, {"0", "7", "2", "2", "-1"}, {0, 2}},
        {"nothing chosen", true, true, {}, {}},
        {"no marker: the list was not on the form", true, false, {}, {1}},
    };
    for (const auto& c : cases) {
        ListBox lst("lstTemp");
        lst.setItems({"A", "B", "C"});
        lst.setMultiSelect(c.multi);
        // Every case starts with item 1 chosen. Only the case without the marker expects that
        // choice to survive.
        lst.setItemIndex(1);
        PostedForm form;
        // The "_shown" marker says the list was on the form. With the marker and no values the
        // selection is cleared; without it the post leaves the list alone.
        if (c.marker)
            form.add("lstTemp_shown", "1");
        for (const auto& v : c.posted)
            form.add("lstTemp", v);
        lst.applyPosted(form);
        EXPECT_EQ(lst.selectedIndexes(), c.after) << c.name;
    }
}

// Unlike the combo, the radio group has no -1 entry. "3" (past the buttons), "-1", the caption "B"
// and "" all keep index 0.
TEST(RadioGroup, TakesOnlyAnIndexOfItsButtons)
{
    const std::pair<std::string, int> cases[] = {{"2", 2}, {"3", 0}, {"-1", 0}, {"B", 0}, {"", 0}};
    for (const auto& [posted, after] : cases) {
        RadioGroup rg("rgKind");
        rg.setItems({"A", "B", "C"});
        rg.setItemIndex(0);
        rg.applyPosted(formOf({{"rgKind", posted}}));
        EXPECT_EQ(rg.itemIndex(), after) << posted;
    }
}

// Only the exact value "1" ticks the box. With the marker present, a missing value means unticked,
// since a browser leaves unticked boxes out of a post. With no marker, the box keeps its earlier
// state.
TEST(CheckBox, MarkerDecidesWhatAMissingValueMeans)
{
    struct Case {
        const char* name;
        bool marker;
        std::optional<std::string> value;
        bool before;
        bool after;
    };
    const Case cases[] = {
        {"ticked", true, "1", false, true},
        {"marker without value: unticked", true, std::nullopt, true, false},
        {"no marker: left as it was", false, std::nullopt, true, true},
        {"another value: ignored", true, "on", false, false},
    };
    for (const auto& c : cases) {
        CheckBox chk("chkPaid", "Paid");
        chk.setChecked(c.before);
        PostedForm form;
        if (c.marker)
            form.add("chkPaid_shown", "1");
        if (c.value)
            form.add("chkPaid", *c.value);
        chk.applyPosted(form);
        EXPECT_EQ(chk.checked(), c.after) << c.name;
    }
    // The check box renders its own hidden marker, so a form holding the box always posts
    // chkPaid_shown=1.
    EXPECT_TRUE(contains(htmlOf(CheckBox("chkPaid")), "<input type=\"hidden\" name=\"chkPaid_shown\" value=\"1\">"));
}

// Whatever the kind of control, a value that cannot be changed is plain text
// in the same light box: no input, so nothing to tab to and nothing posted.
TEST(ReadOnlyControls, ShowTheirValueAsTextInTheLightBoxAndTakeNoInput)
{
    struct Case {
        const char* name;
        // Each case builds its control behind a Control pointer, so one loop checks an edit, a
        // memo, a combo and a check box alike.
        std::function<std::unique_ptr<Control>()> make;
        const char* html;
    };
    const Case cases[] = {
        {"edit",
         [] {
             auto edt = std::make_unique<Edit>("edtName");
             // The angle brackets check that read-only text is HTML-escaped.
             edt->setText("Byrne <Ann>");
             edt->setReadOnly(true);
             return edt;
         },
         "<span id=\"edtName\" class=\"zw-readonly\">Byrne &lt;Ann&gt;</span>"},
        {"memo keeps its lines",
         [] {
             auto mem = std::make_unique<Memo>("memNotes");
             // The CRLF appears unchanged in the span; the memo also gets the extra class
             // zw-memo-text.
             mem->setText("one\r\ntwo");
             mem->setReadOnly(true);
             return mem;
         },
         "<span id=\"memNotes\" class=\"zw-readonly zw-memo-text\">one\r\ntwo</span>"},
        {"list shows its choice",
         [] {
             auto cbo = std::make_unique<ComboBox>("cboTitle");
             cbo->setItems({"Mr", "Ms"});
             cbo->setItemIndex(1);
             // A read-only combo shows the text of its chosen item, "Ms", not its index.
             cbo->setReadOnly(true);
             return cbo;
         },
         "<span id=\"cboTitle\" class=\"zw-readonly\">Ms</span>"},
        {"check box in words",
         [] {
             auto chk = std::make_unique<CheckBox>("chkPaid");
             chk->setChecked(true);
             chk->setReadOnly(true);
             // A ticked read-only check box renders as the word "Yes".
             return chk;
         },
         "<span id=\"chkPaid\" class=\"zw-readonly\">Yes</span>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto control = c.make();
        const std::string html = htmlOf(*control);
        // This compares the whole HTML, so nothing else may be emitted, not even the check box's
        // hidden marker.
        EXPECT_EQ(html, c.html);
        EXPECT_FALSE(control->acceptsInput());
    }
}

// A control without a visible label still has a name: its label element, else the name given.
TEST(ChoiceControls, ListsAndCheckBoxesAreNamedByTheirLabelOrAName)
{
    // setLabelledBy links the list to a label element through aria-labelledby.
    ComboBox cbo("cboGender");
    cbo.setLabelledBy("lblGender");
    EXPECT_TRUE(contains(htmlOf(cbo), "aria-labelledby=\"lblGender\"")) << htmlOf(cbo);
    CheckBox chk("chkActive");
    // A check box without a caption takes its name from aria-label and renders no empty label
    // element.
    chk.setAccessibleName("Active");
    EXPECT_TRUE(contains(htmlOf(chk), "aria-label=\"Active\"")) << htmlOf(chk);
    EXPECT_FALSE(contains(htmlOf(chk), "<label")) << "no empty label";
    CheckBox captioned("chkPaid", "Paid");
    // When a caption exists, its label element names the box and the accessible name given here is
    // left out.
    captioned.setAccessibleName("ignored");
    EXPECT_TRUE(contains(htmlOf(captioned), "<label class=\"form-check-label\" for=\"chkPaid\">Paid</label>"));
    EXPECT_FALSE(contains(htmlOf(captioned), "aria-label=")) << "the caption names it";
}

} // namespace
} // namespace zorv::web::testing
