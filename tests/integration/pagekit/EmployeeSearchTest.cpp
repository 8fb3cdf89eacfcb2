// The employee search on a real employee database: what a typed text finds
// (surname, forenames or staff number, case ignored, pattern characters taken
// literally), in the set's order and within its limit and rights, and the
// choices that move the picker or are refused.

#include "EmployeeSetFixture.h"

#include "session/ActionRights.h"
#include "web/Html.h"

namespace zorv::pagekit {
namespace {

// Adds helpers that drive the search box through posted forms and events, as a browser would.
class EmployeeSearchTest : public EmployeeSetFixture {
protected:
    /// Types text into the box and clicks Find; the staff numbers found, in order.
    std::vector<std::string> find(const std::string& text)
    {
        // Posts the text into edtFind before the Find click, so the search reads the posted value.
        web::PostedForm form;
        form.add("edtFind", text);
        page->applyPosted(form);
        EXPECT_TRUE(page->dispatch(web::Event{"cmdFind", "click"}));
        std::vector<std::string> staffNos;
        for (const EmployeeSet::Match& match : page->search->found())
            staffNos.push_back(match.staffNo);
        return staffNos;
    }
    // Returns whether the page handled the event: forged indices return false, while a refused
    // choice still returns true.
    bool choose(int index) { return page->dispatch(web::Event{"lstFound", "choose", index}); }
    // The HTML of one control, used to check how names and messages are escaped.
    std::string rendered(const char* id)
    {
        web::HtmlWriter w;
        page->find(id)->render(w);
        return w.take();
    }
};

TEST_F(EmployeeSearchTest, FindsByAnyNamePartOrStaffNumberAsTyped)
{
    setSort("Surname");
    // Exactly at the length limit, so longName + "zz" is cut back to longName, which finds 1010.
    const std::string longName(EmployeeSet::kMaxSearchLength, 'q');
    // Each name that holds _, % or a backslash has a twin where that character is replaced
    // (SmithXJones, Abxxcd, Backslash), so a match on the twin would show the character was taken
    // as a pattern rather than literally.
    addEmployees({{"1001", "Mary", "Byrne"},
                  {"1002", "Maeve", "O'Byrne"},
                  {"1003", "Seán", "Ó Briain"},
                  {"1004", "Brian", "Smith_Jones"},
                  {"1005", "Bryan", "SmithXJones"},
                  {"1006", "Ann", "Ab%cd"},
                  {"1007", "Aoife", "Abxxcd"},
                  {"1008", "Kim", "Back\\slash"},
                  {"1009", "Kit", "Backslash"},
                  {"1010", "Lou", longName},
                  {"0999", "Abby", "Cole"}});
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"three letters of surnames, in the set's order", "byr", {"1001", "1002"}},
        {"forenames, case ignored", "MAE", {"1002"}},
        {"inside a staff number", "999", {"0999"}},
        {"surrounding spaces are not searched for", "  BYRNE ", {"1001", "1002"}},
        {"letters outside ASCII, case ignored", "ó bri", {"1003"}},
        {"an underscore is a letter", "h_j", {"1004"}},
        {"a percent sign is a letter", "b%c", {"1006"}},
        {"the escape character is a letter", "k\\s", {"1008"}},
        {"one letter finds nobody", "b", {}},
        {"nobody matches", "zzz", {}},
        {"a longest text of characters to escape", std::string(2 * EmployeeSet::kMaxSearchLength, '%'), {}},
        {"a text over the length limit is cut", longName + "zz", {"1010"}},
    };
    // One page serves every case, so the check below confirms that no search moved the picker.
    openPage();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(find(c.text), c.expected);
    }
    // searched() holds the last search, the cut text.
    EXPECT_EQ(page->search->searched(), longName) << "the cut text is what was searched";
    EXPECT_TRUE(page->changes.empty()) << "a search moves nobody";
}

TEST_F(EmployeeSearchTest, ShowsAtMostTheLimitWithinTheUsersRights)
{
    setSort("Surname");
    std::vector<Employee> walshes;
    // Two more Walshes than the limit; ties on the surname go by staff number, so the first
    // kSearchLimit from 2000 are shown and 10 (Walsh-Byrne, sorted after Walsh) is not.
    for (int i = 0; i < EmployeeSet::kSearchLimit + 2; ++i)
        walshes.push_back({std::to_string(2000 + i), "Pat", "Walsh"});
    addEmployees(walshes);
    addEmployees({{"30", "Cy", "Cole"}, {"10", "Ann", "Walsh-Byrne"}});
    openPage();
    std::vector<std::string> firstOnes{"2000"};
    for (int i = 1; i < EmployeeSet::kSearchLimit; ++i)
        firstOnes.push_back(std::to_string(2000 + i));
    EXPECT_EQ(find("wals"), firstOnes);

    addToGroup("Ward", {"2003", "2001", "10"});
    // Clears the reference cache and resets the picker before reopening, so the changed group is
    // read again.
    auto regroup = [&](const std::string& group) {
        data::ReferenceCache::instance().clear();
        user.Group = group;
        page->picker->reset();
        show("");
    };
    regroup("Ward");
    // The group is given as 2003, 2001, 10, but results come in the set's order: the Walshes by
    // staff number, then Walsh-Byrne.
    EXPECT_EQ(find("wals"), (std::vector<std::string>{"2001", "2003", "10"}));
    EXPECT_EQ(find("Cole"), std::vector<std::string>{}) << "outside the group";

    // The fixture's user has staff number 30, so only Cole is reachable.
    regroup(std::string(data::kViewSelfOnly));
    EXPECT_EQ(find("co"), std::vector<std::string>{"30"}) << "the own record only";
    EXPECT_EQ(find("walsh"), std::vector<std::string>{});
}

TEST_F(EmployeeSearchTest, ChoosingMovesThePickerOnlyWithinTheSet)
{
    setSort("Surname");
    addEmployees({{"10", "Ann", "Byrne"}, {"20", "Bo", "Ahern"}, {"30", "Cy", "O'Byrne"}, {"40", "Di", "Byrnes"}});
    addToGroup("Ward", {"10", "20", "30", "40"});
    user.Group = "Ward";
    openPage();
    // Byrne (10), Byrnes (40), then O'Byrne (30); the apostrophe renders as &#39;.
    ASSERT_EQ(find("byr"), (std::vector<std::string>{"10", "40", "30"}));
    EXPECT_NE(rendered("lstFound").find(">O&#39;Byrne, Cy (30)</button>"), std::string::npos) << rendered("lstFound");

    // Only the positions shown can be chosen.
    for (int forged : {3, -1, 99})
        EXPECT_FALSE(choose(forged)) << forged;
    EXPECT_TRUE(page->changes.empty());

    // The page refuses while it is busy: nothing moves, the results stay.
    bool busy = true;
    // While mayChoose returns false, the choice is handled but moves nobody and the results
    // remain.
    page->search->mayChoose = [&] { return !busy; };
    EXPECT_TRUE(choose(1));
    EXPECT_TRUE(page->changes.empty());
    EXPECT_EQ(page->search->found().size(), 3U);

    busy = false;
    // Position 1 is 40, which the picker reports as a change and then empties the results.
    EXPECT_TRUE(choose(1));
    EXPECT_EQ(page->changes, std::vector<std::string>{"40"});
    EXPECT_TRUE(page->search->found().empty()) << "the box is emptied after a choice";
    show(page->picker->staffNo());
    EXPECT_EQ(shownLabel("lblStaffno"), "40");

    // 30 leaves the group after the search: the choice is refused and the results made again.
    ASSERT_EQ(find("byr"), (std::vector<std::string>{"10", "40", "30"}));
    // 30 leaves the group after the results were shown; choosing position 2 is refused with the
    // no-rights message, and the results are made again without 30.
    employee.execute("delete from GROUPS where STAFFNO = '30'");
    EXPECT_TRUE(choose(2));
    EXPECT_EQ(page->changes, std::vector<std::string>{"40"});
    EXPECT_EQ(page->picker->staffNo(), "40");
    ASSERT_EQ(session.pendingMessages().size(), 1U);
    EXPECT_EQ(session.pendingMessages().front(), session::kNoRightsMessage);
    EXPECT_EQ(page->search->found().size(), 2U);

    EXPECT_TRUE(find("zzz").empty());
    // The quotes around the searched text are escaped as &quot;.
    EXPECT_NE(rendered("lstFound").find("No employee matches &quot;zzz&quot;."), std::string::npos)
        << rendered("lstFound");
}

} // namespace
} // namespace zorv::pagekit
