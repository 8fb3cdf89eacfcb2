/*
 * Drives one WebSession through SessionFixture the way a browser does. Each post carries the
 * current render serial and CSRF token, is answered with a 303, and is followed by a GET of the
 * page. The tests check that only a current, well-formed post reaches a handler. They also check
 * that results, messages, downloads and the focus hint appear on the next GET only, that every
 * value is escaped, and that child pages return to their owners. Failures go to the application,
 * and the session is bound only during a request. The parsers for page addresses, control IDs and
 * events are checked on their own.
 */
#include "PageFixture.h"

#include "common/Error.h"

namespace zorv::web::testing {
namespace {

TEST_F(SessionFixture, ClickCopiesPostedValuesBeforeTheHandlerRuns)
{
    // post returns the GET that followed the redirect, so r is the page the browser would show.
    auto r = post({{"edtName", "Ann"}, {"__event", "cmdGo:click"}});
    EXPECT_EQ(form().clicks, 1);
    // The handler saw "Ann", so the posted value reached the edit before onClick ran.
    EXPECT_EQ(form().lblOut->caption(), "Hello Ann");
    EXPECT_NE(r.body.find("Hello Ann"), std::string::npos);
}

TEST_F(SessionFixture, APostIsAnsweredWithARedirectToThePageCurrentAfterIt)
{
    struct Case {
        const char* name;
        const char* event;
        const char* location;
    };
    // The cases run in order on one session, and each starts on the page the one before left. The
    // cmdBack case clicks the ChildPage that the cmdChild case opened.
    const Case cases[] = {
        {"a handler that stays", "cmdGo:click", "/p/FormPage"},
        {"a handler that opens a child page", "cmdChild:click", "/p/ChildPage"},
        {"the child page returns to its owner", "cmdBack:click", "/p/FormPage"},
        {"a handler that moves to another page", "cmdMove:click", "/p/OtherPage"},
    };
    for (const Case& c : cases) {
        post({{"__event", c.event}});
        EXPECT_EQ(lastAnswer.status, 303) << c.name;
        EXPECT_EQ(lastAnswer.location, c.location) << c.name;
        EXPECT_TRUE(lastAnswer.body.empty()) << c.name << ": the page comes with the GET";
        // The session's current page has moved as well as the redirect, so the next GET renders
        // that page.
        EXPECT_EQ(session.currentPage()->address(), c.location) << c.name;
    }
}

TEST_F(SessionFixture, ReloadAndResubmissionRepeatNothing)
{
    // Taken before the post, so after the post's render this serial is out of date.
    const std::string serial = std::to_string(session.renderSerial());
    auto page = post({{"edtName", "Ann"}, {"__event", "cmdGo:click"}});
    ASSERT_EQ(form().clicks, 1);
    EXPECT_NE(page.body.find("Hello Ann"), std::string::npos);

    // Reload: the GET shows the result again and runs nothing.
    for (int reload = 0; reload < 2; ++reload)
        EXPECT_NE(get().body.find("Hello Ann"), std::string::npos);
    // A GET carrying what a post would carry is still only a GET.
    WebRequest getWithFields;
    for (const auto& [k, v] : std::vector<std::pair<std::string, std::string>>{
             {"__serial", std::to_string(session.renderSerial())}, {"__csrf", session.csrfToken()},
             {"edtName", "Bob"}, {"__event", "cmdGo:click"}})
        getWithFields.form.add(k, v);
    EXPECT_EQ(session.handle(getWithFields).status, 200);
    // The same post sent again (a browser re-posting it) is out of date.
    auto again = send({{"__serial", serial}, {"__csrf", session.csrfToken()}, {"edtName", "Bob"},
                       {"__event", "cmdGo:click"}});
    // An out-of-date post is still answered with a redirect, so the browser lands on the page with
    // nothing run.
    EXPECT_EQ(again.status, 303);
    EXPECT_EQ(form().clicks, 1);
    EXPECT_EQ(form().edtName->text(), "Ann");
}

TEST_F(SessionFixture, OnlyTheFetchAfterAHandledPostRendersWhatThePostLeft)
{
    form().rendersAfterPost.clear();
    post({{"__event", "cmdGo:click"}});
    get(); // a reload
    // One less than the current serial names the render before the last one.
    const std::string stale = std::to_string(session.renderSerial() - 1);
    send({{"__serial", stale}, {"__csrf", session.csrfToken()}, {"__event", "cmdGo:click"}});
    get(); // the page refreshed after a post from an out-of-date window
    post({{"__event", "cmdChild:click"}});
    post({{"__event", "cmdBack:click"}}); // shown again after a post to its child
    // Four FormPage renders happen: the GET after cmdGo, the reload, the GET after the stale post,
    // and the GET after the child went back. Only the first follows a post that FormPage handled.
    // The ChildPage render in between is not counted.
    EXPECT_EQ(form().rendersAfterPost, (std::vector<bool>{true, false, false, false}));
    // The cmdGo and cmdChild posts reached the page; the stale post was stopped, and cmdBack went
    // to the ChildPage.
    EXPECT_EQ(form().postsBegun, 2) << "only the current posts to the page reached it";
    EXPECT_FALSE(session.renderFollowsPost()) << "outside a render";
}

TEST_F(SessionFixture, ThePostSentTwiceBeforeThePageIsFetchedRunsOnce)
{
    // The fields are built once, so the second send repeats the serial of the first. No GET comes
    // between them.
    const std::vector<std::pair<std::string, std::string>> fields = {
        {"__serial", std::to_string(session.renderSerial())}, {"__csrf", session.csrfToken()},
        {"__event", "cmdGo:click"}};
    EXPECT_EQ(send(fields).status, 303);
    EXPECT_EQ(send(fields).status, 303);
    // Both sends get a redirect, but the handler runs only for the first.
    EXPECT_EQ(form().clicks, 1);
}

TEST_F(SessionFixture, PostsThatMustNotRunAHandler)
{
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> fields;
        bool tokens;
        bool notice; ///< the refreshed page says it was out of date
    };
    const std::string serial = std::to_string(session.renderSerial());
    const std::string stale = std::to_string(session.renderSerial() - 1);
    // When tokens is true, a current serial and token are put before the case's own fields, so
    // that only the case's fault is tested. Only the wrong-token and stale-serial cases expect the
    // out-of-date notice.
    const std::vector<Case> cases = {
        {"no tokens", {{"__event", "cmdGo:click"}}, false, false},
        {"wrong token", {{"__serial", serial}, {"__csrf", "0000"}, {"__event", "cmdGo:click"}}, false, true},
        {"stale serial (another tab, Back button, double click)",
         {{"__serial", stale}, {"__csrf", session.csrfToken()}, {"__event", "cmdGo:click"}},
         false,
         true},
        {"unknown control", {{"__event", "cmdNope:click"}}, true, false},
        {"unknown event", {{"__event", "cmdGo:dblclick"}}, true, false},
        {"malformed event", {{"__event", "cmdGo"}}, true, false},
        {"event with a position a button does not have", {{"__event", "cmdGo:click:3"}}, true, false},
        {"hidden control", {{"__event", "cmdHidden:click"}}, true, false},
        {"invalid UTF-8", {{"edtName", "\xC3\x28"}, {"__event", "cmdGo:click"}}, true, false},
    };
    for (const auto& c : cases) {
        std::vector<std::pair<std::string, std::string>> fields;
        if (c.tokens)
            fields = {{"__serial", std::to_string(session.renderSerial())}, {"__csrf", session.csrfToken()}};
        fields.insert(fields.end(), c.fields.begin(), c.fields.end());
        auto answer = send(fields);
        EXPECT_EQ(form().clicks, 0) << c.name;
        EXPECT_EQ(answer.status, 303) << c.name;
        EXPECT_EQ(answer.location, "/p/FormPage") << c.name;
        auto page = get();
        EXPECT_NE(page.body.find("id=\"FormPage\""), std::string::npos) << c.name;
        EXPECT_EQ(page.body.find(kOutOfDateNotice) != std::string::npos, c.notice) << c.name;
        // The notice appears on the first GET after the rejected post and not on the reload after
        // it.
        EXPECT_EQ(get().body.find(kOutOfDateNotice), std::string::npos) << c.name << ": the notice shows once";
    }
}

TEST_F(SessionFixture, EveryValueIsEscaped)
{
    post({{"edtName", "<script>alert(1)</script>"}, {"__event", "cmdGo:click"}});
    // The message's newline becomes a break only after the text is escaped, as in
    // Markup::fromTextWithBreaks.
    session.showMessage("<script>alert(2)</script>\nnext line");
    auto body = session.renderDocument();
    // Neither the edit's text shown in the label nor the message reaches the document as raw
    // markup.
    EXPECT_EQ(body.find("<script>alert"), std::string::npos);
    EXPECT_NE(body.find("Hello &lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
    EXPECT_NE(body.find("&lt;script&gt;alert(2)&lt;/script&gt;<br>next line"), std::string::npos);
}

TEST_F(SessionFixture, MessagesFollowTheUserToTheNextPageInOrderOnce)
{
    // cmdMove shows two messages, releases FormPage and opens OtherPage in one handler.
    auto r = post({{"__event", "cmdMove:click"}});
    ASSERT_NE(dynamic_cast<OtherPage*>(session.currentPage()), nullptr);
    EXPECT_EQ(session.pageCount(), 1u) << "the released page is destroyed";
    auto first = r.body.find("first &lt;b&gt;message&lt;/b&gt;");
    auto second = r.body.find("second message");
    ASSERT_NE(first, std::string::npos);
    ASSERT_NE(second, std::string::npos);
    // Messages come out in the order they were shown, and the markup in the first is escaped.
    EXPECT_LT(first, second);
    EXPECT_EQ(get().body.find("second message"), std::string::npos) << "shown once";
}

TEST_F(SessionFixture, DownloadsAndTheFocusHintGoOutWithTheNextPageOnce)
{
    auto page = post({{"__event", "cmdFile:click"}});
    // The post's own 303 answer carries neither the download nor the focus hint; they come with
    // the GET that follows it.
    EXPECT_EQ(lastAnswer.body.find("download"), std::string::npos);
    EXPECT_NE(page.body.find("data-zw-download"), std::string::npos);
    EXPECT_NE(page.body.find("data-zw-focus=\"edtName\""), std::string::npos);
    // A reload leaves both out, so each is sent once.
    auto reload = get();
    EXPECT_EQ(reload.body.find("data-zw-download"), std::string::npos);
    EXPECT_EQ(reload.body.find("data-zw-focus"), std::string::npos);
}

TEST_F(SessionFixture, TheDocumentNamesThePageAndPostsToItsAddress)
{
    struct Case {
        const char* caption;
        const char* title;
    };
    // An empty caption, or one equal to the application name, gives the bare name. Any other
    // caption comes escaped, followed by an en dash and the name.
    const Case cases[] = {
        {"", "<title>ZorvWeb</title>"},
        {"ZorvWeb", "<title>ZorvWeb</title>"},
        {"Employee Details", "<title>Employee Details \u2013 ZorvWeb</title>"},
        {"A <b> & C", "<title>A &lt;b&gt; &amp; C \u2013 ZorvWeb</title>"},
    };
    for (const Case& c : cases) {
        form().setTitle(c.caption);
        auto body = get().body;
        EXPECT_NE(body.find(c.title), std::string::npos) << c.caption;
        // Whatever the title, the form posts to the page's own address.
        EXPECT_NE(body.find("action=\"/p/FormPage\""), std::string::npos) << c.caption;
    }
}

TEST(PageAddressTest, OnlyTheRootAndPageAddressesShowPages)
{
    struct Case {
        const char* path;
        bool page;
    };
    // Only "/" and "/p/" followed by one plain name are pages. An empty name, a nested path, "..",
    // a percent escape and other prefixes are refused.
    const Case cases[] = {
        {"/", true},          {"/p/TfrmMainDetails", true}, {"/p/", false},      {"/p", false},
        {"/p/a/b", false},    {"/p/..", false},             {"/p/a%20b", false}, {"/download", false},
        {"/assets/x", false}, {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isPageAddress(c.path), c.page) << c.path;
}

TEST_F(SessionFixture, ChildPageReturnsToItsOwnerUnchanged)
{
    post({{"edtName", "Kept"}, {"__event", "cmdGo:click"}});
    post({{"__event", "cmdChild:click"}});
    ASSERT_NE(dynamic_cast<ChildPage*>(session.currentPage()), nullptr);
    // The owner stays alive under its child, so two pages exist until cmdBack.
    EXPECT_EQ(session.pageCount(), 2u);
    auto r = post({{"__event", "cmdBack:click"}});
    auto* owner = dynamic_cast<FormPage*>(session.currentPage());
    ASSERT_NE(owner, nullptr);
    // The owner's edit and label keep what the first post left while the child was open.
    EXPECT_EQ(owner->edtName->text(), "Kept");
    EXPECT_EQ(owner->lblOut->caption(), "Hello Kept");
    EXPECT_EQ(session.pageCount(), 1u);
}

TEST_F(SessionFixture, HandlerExceptionGoesToTheApplicationAndAPageIsShown)
{
    // cmdFail throws. TestApp::sessionException records the message, releases every page and opens
    // OtherPage, so the redirect goes there.
    auto r = post({{"__event", "cmdFail:click"}});
    EXPECT_NE(app.lastError.find("secret"), std::string::npos);
    EXPECT_EQ(lastAnswer.location, "/p/OtherPage");
    EXPECT_EQ(r.status, 200);
    EXPECT_NE(r.body.find("id=\"OtherPage\""), std::string::npos);
    // The exception's text reaches the application but not the page.
    EXPECT_EQ(r.body.find("secret"), std::string::npos);
}

/// A control whose rendering fails with a detail that must not be shown.
class BrokenControl : public Control {
public:
    using Control::Control;
    // Throws a categorised Error while rendering, so the failure happens in the GET rather than in
    // a handler.
    void render(HtmlWriter&) const override { throw Error(ErrorCategory::Validation, "select * from secret"); }
};

TEST_F(SessionFixture, AFailureTheApplicationCannotHandleAnswersWithItsCategoryOnly)
{
    form().add<BrokenControl>("brkShow");
    // sessionException now throws after recording, so the session has nothing left to fall back
    // on.
    app.handlerFails = true;
    auto r = get();
    EXPECT_EQ(r.status, 500);
    // With the application unable to recover, the answer is a 500 whose body is only the
    // category's message.
    EXPECT_EQ(r.body, categoryMessage(ErrorCategory::Validation));
    EXPECT_NE(app.lastError.find("secret"), std::string::npos) << "the detail went to the application";
}

TEST_F(SessionFixture, CurrentSessionIsBoundOnlyDuringARequest)
{
    EXPECT_EQ(WebSession::current(), nullptr);
    WebSession* seen = nullptr;
    // The handler captures current() while it runs inside handle.
    form().cmdGo->onClick = [&] { seen = WebSession::current(); };
    post({{"__event", "cmdGo:click"}});
    EXPECT_EQ(seen, &session);
    EXPECT_EQ(WebSession::current(), nullptr);
}

TEST(ControlIdTest, OnlyShortAsciiWordsAreIds)
{
    struct Case {
        const char* name;
        std::string text;
        bool valid;
    };
    // IDs are ASCII letters, digits and underscore, up to 64 characters. A blank, a hyphen, or any
    // byte above ASCII makes the text invalid.
    const Case cases[] = {
        {"letters, digits, underscore", "RMVEDT_Surname2", true},
        {"longest", std::string(64, 'a'), true},
        {"too long", std::string(65, 'a'), false},
        {"empty", "", false},
        {"blank", "cmd Go", false},
        {"hyphen", "cmd-Go", false},
        {"accented letter", "edtZo\xC3\xAB", false},
        {"Latin-1 letter byte", "edtZo\xEB", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isControlId(c.text), c.valid) << c.name;
}

TEST(EventTest, ParseAndEncodeRoundTrip)
{
    struct Case {
        std::string text;
        bool valid;
        int row, col;
    };
    // The form is control:name, optionally followed by row and column; row and column are -1 when
    // absent. A negative position, three positions, a blank, an empty control, an overflowing
    // number and trailing junk are refused.
    const Case cases[] = {
        {"grdStaff:cellclick:3:2", true, 3, 2}, {"cmdGo:click", true, -1, -1},
        {"cmdGo:click:-1", false, 0, 0},         {"cmdGo:click:1:2:3", false, 0, 0},
        {"cmd Go:click", false, 0, 0},           {":click", false, 0, 0},
        {"cmdGo:click:99999999999", false, 0, 0}, {"cmdGo:click:1x", false, 0, 0},
    };
    for (const auto& c : cases) {
        auto e = Event::parse(c.text);
        ASSERT_EQ(e.has_value(), c.valid) << c.text;
        if (!c.valid)
            continue;
        EXPECT_EQ(e->row, c.row) << c.text;
        EXPECT_EQ(e->col, c.col) << c.text;
        // Encoding what was parsed gives back the exact text, so each valid form has one spelling.
        EXPECT_EQ(Event::encode(e->control, e->name, e->row, e->col), c.text);
    }
}

} // namespace
} // namespace zorv::web::testing
