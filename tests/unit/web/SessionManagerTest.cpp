/*
 * Tests SessionManager's bookkeeping of sessions against a TestApp that counts closings. Sessions
 * are ordered by idle time, which the tests set with short sleeps and touch. Settings cap the
 * total and the anonymous sessions, give anonymous sessions a shorter idle limit, and let idle
 * signed-in sessions rest. A sweep closes expired sessions and lets others rest, and the next
 * request wakes them. A session's signed-in state is filed anew by renewIdAfterRequest or by
 * refile.
 */
#include "PageFixture.h"

#include "web/PageRegistry.h"
#include "web/SessionManager.h"

#include <thread>

namespace zorv::web::testing {
namespace {

TEST(SessionManagerTest, CapEvictsTheLongestIdleSession)
{
    TestApp app;
    SessionManager sessions(app, {.timeout = std::chrono::seconds(600), .maxSessions = 3});
    auto a = sessions.create();
    auto b = sessions.create();
    auto c = sessions.create();
    // The sleep makes a and b, once touched, less idle than c, which is left untouched.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    a->touch();
    b->touch();
    auto d = sessions.create();
    EXPECT_EQ(sessions.size(), 3u);
    EXPECT_EQ(sessions.find(c->id()), nullptr);
    EXPECT_NE(sessions.find(a->id()), nullptr);
    EXPECT_EQ(app.closed, 1);
}

TEST(SessionManagerTest, RenewedIdReplacesTheOldOne)
{
    TestApp app;
    SessionManager sessions(app, {});
    auto s = sessions.create();
    const std::string oldId = s->id();
    const std::string oldToken = s->csrfToken();
    // The token changes at once, so the page rendered in the same request carries the new one. The
    // ID changes only when renewId files the session again.
    s->renewIdAfterRequest();
    EXPECT_NE(s->csrfToken(), oldToken) << "the page rendered with the login carries the new token";
    const std::string newToken = s->csrfToken();
    sessions.renewId(s);
    EXPECT_EQ(sessions.find(oldId), nullptr);
    EXPECT_EQ(sessions.find(s->id()), s);
    EXPECT_EQ(s->csrfToken(), newToken);
    // Looking up the old ID finds nothing; the new ID is 32 characters and the token is unchanged
    // by the move.
    EXPECT_EQ(s->id().size(), 32u);
}

TEST(SessionManagerTest, SweepClosesIdleSessionsOnly)
{
    TestApp app;
    // A zero timeout with a 5 ms sleep makes the session expired at the sweep, which returns the
    // number it closed.
    SessionManager sessions(app, {.timeout = std::chrono::seconds(0), .maxSessions = 100});
    auto idle = sessions.create();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(sessions.sweep(), 1u);
    EXPECT_EQ(sessions.size(), 0u);
    EXPECT_EQ(app.closed, 1);
}

/// A page that counts how often it was let rest and woken.
class RestingPage : public Page {
public:
    explicit RestingPage(WebSession& s) : Page(s, "RestingPage") {}
    // Counts each call and returns true.
    bool rest() override { return ++rested > 0; }
    void wake() override { ++woken; }
    int rested = 0;
    int woken = 0;
};

TEST(SessionManagerTest, IdleSignedInSessionsRestOnceAndWakeAtTheirNextRequest)
{
    TestApp app;
    // restAfter of zero lets any idle signed-in session rest, while the 600 s timeout keeps both
    // sessions open.
    SessionManager sessions(app, {.timeout = std::chrono::seconds(600), .restAfter = std::chrono::seconds(0)});
    auto signedIn = sessions.create();
    auto anonymous = sessions.create();
    for (const auto& s : {signedIn, anonymous})
        s->open<RestingPage>();
    signedIn->setSignedIn(true);
    // Signing in counts once the manager refiles the session.
    sessions.refile(signedIn);
    auto& page = dynamic_cast<RestingPage&>(*signedIn->currentPage());
    std::this_thread::sleep_for(std::chrono::milliseconds(2));

    sessions.sweep();
    sessions.sweep();
    // Two sweeps ask the page to rest only once.
    EXPECT_EQ(page.rested, 1) << "a resting page is not asked again";
    EXPECT_EQ(dynamic_cast<RestingPage&>(*anonymous->currentPage()).rested, 0) << "only signed-in sessions rest";

    // The first request after resting wakes the page; the second does not.
    signedIn->handle(WebRequest{});
    EXPECT_EQ(page.woken, 1);
    signedIn->handle(WebRequest{});
    EXPECT_EQ(page.woken, 1) << "woken once";
}

/// A page that builds itself from the session: closed at rest, opened again by its class.
class ReopeningPage : public RestingPage {
public:
    explicit ReopeningPage(WebSession& s) : RestingPage(s) { ++made; }
    bool reopensAfterRest() const override { return true; }
    // Shared by every test in the process, so the test compares against the count taken before the
    // sweep.
    static inline int made = 0;
};

TEST(SessionManagerTest, APageThatBuildsItselfFromTheSessionIsClosedAtRestAndOpenedAgain)
{
    // Registers ReopeningPage under the class name that its base gives it, so the session can
    // rebuild it by that name.
    pageRegistry().add<ReopeningPage>("RestingPage");
    struct App : TestApp {
        void openStartPage(WebSession& s) override { s.open<ReopeningPage>(); }
    } app;
    SessionManager sessions(app, {.timeout = std::chrono::seconds(600), .restAfter = std::chrono::seconds(0)});
    auto alone = sessions.create();
    auto withChild = sessions.create();
    withChild->openChild<ReopeningPage>();
    for (const auto& s : {alone, withChild}) {
        s->setSignedIn(true);
        sessions.refile(s);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    const int madeBefore = ReopeningPage::made;

    sessions.sweep();
    // A lone page that reopens after rest is closed at rest, leaving the session with no pages.
    EXPECT_EQ(alone->pageCount(), 0U);
    EXPECT_EQ(withChild->pageCount(), 2U) << "a page with others alive only rests";
    // With an owner below it, the child is the current page and only rests.
    EXPECT_EQ(dynamic_cast<RestingPage&>(*withChild->currentPage()).rested, 1);

    alone->handle(WebRequest{});
    ASSERT_NE(alone->currentPage(), nullptr);
    EXPECT_EQ(alone->currentPage()->className(), "RestingPage");
    // The next request builds the page again from its class name, and one more request builds
    // nothing.
    EXPECT_EQ(ReopeningPage::made, madeBefore + 1);
    alone->handle(WebRequest{});
    EXPECT_EQ(ReopeningPage::made, madeBefore + 1) << "opened once";
}

/// Creates a session a moment after the one before, so that idleness orders them.
std::shared_ptr<WebSession> later(SessionManager& sessions)
{
    // The 1 ms sleep makes each session more recent than the one before, so idleness follows
    // creation order.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return sessions.create();
}

TEST(SessionManagerTest, NewcomersEndOnlyAnonymousSessions)
{
    TestApp app;
    SessionManager::Settings settings;
    settings.maxSessions = 4;
    settings.maxAnonymous = 2;
    SessionManager sessions(app, settings);
    auto signedInFirst = later(sessions);
    auto anonymousFirst = later(sessions);
    // signedInFirst was filed as anonymous at creation and is refiled as signed in here, so it
    // does not count against maxAnonymous.
    signedInFirst->renewIdAfterRequest(); // signs in after it was filed as anonymous

    auto a = later(sessions);
    auto b = later(sessions); // over the anonymous budget: the longest-idle anonymous one has gone
    // Creating b makes three anonymous sessions (anonymousFirst, a, b) against a budget of two, so
    // the oldest of them is evicted.
    EXPECT_EQ(sessions.find(anonymousFirst->id()), nullptr);
    EXPECT_EQ(sessions.find(signedInFirst->id()), signedInFirst);
    EXPECT_EQ(sessions.anonymousCount(), 2u);

    a->renewIdAfterRequest();
    b->renewIdAfterRequest();
    // With a and b signed in, c is the only anonymous session, and the total reaches the cap of
    // four.
    auto c = later(sessions);
    EXPECT_EQ(sessions.size(), 4u);
    auto d = later(sessions); // at the cap: the anonymous c goes, never a signed-in one
    EXPECT_EQ(sessions.find(c->id()), nullptr);
    d->renewIdAfterRequest();
    // At the cap with no anonymous session to evict, create returns null instead of ending a
    // signed-in one.
    EXPECT_EQ(later(sessions), nullptr) << "every session is signed in";
    EXPECT_EQ(sessions.size(), 4u);
    // anonymousFirst and c are the two sessions closed.
    EXPECT_EQ(app.closed, 2);

    // Logging out makes a session anonymous again, and so the one to go.
    d->setSignedIn(false);
    sessions.refile(d); // as at the end of the logout's request
    // Once refiled as anonymous, d is the only session that can be evicted, so a newcomer fits
    // again.
    EXPECT_NE(later(sessions), nullptr);
    EXPECT_EQ(sessions.find(d->id()), nullptr);
}

TEST(SessionManagerTest, AnonymousSessionsHaveTheShorterIdleLimit)
{
    TestApp app;
    SessionManager::Settings settings;
    // Only the anonymous limit is zero, so the signed-in session stays under the default timeout.
    settings.anonymousTimeout = std::chrono::seconds(0);
    SessionManager sessions(app, settings);
    auto anonymous = sessions.create();
    auto signedIn = sessions.create();
    signedIn->renewIdAfterRequest();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // After the sleep, one session is over its limit and the sweep closes it.
    EXPECT_EQ(sessions.sweep(), 1u);
    EXPECT_EQ(sessions.find(anonymous->id()), nullptr);
    EXPECT_EQ(sessions.find(signedIn->id()), signedIn);
}

} // namespace
} // namespace zorv::web::testing
