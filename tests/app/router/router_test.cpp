/*
 * Checks the router's page stack, its back and forward steps, the redirects by sign-in state, and
 * the rule that decides whether a swipe counts. The Routing fixture starts a router on a small
 * route table whose pages only record the match they are given. Tests move the router and then
 * read its location, its page ids or those records.
 */
#include "core/router/router.h"

#include <gmock/gmock.h>

#include "app/routes.h"
#include "core/router/locations.h"
#include "core/router/swipe.h"

namespace ostrel::test {
namespace {

// Keeps the latest match, so a test can see what a page was told after it had already been built.
struct RecordingPage : QObject, RouteFollower {
    void follow(const RouteMatch& latest) override { match = latest; }
    RouteMatch match;
};

struct Routing : testing::Test {
    Routing() {
        const auto page = [](const RouteMatch&) {
            return View(ViewName{u"Any"}, std::make_shared<RecordingPage>());
        };
        // The two routes with the key "rooms" share one page, which stays while the match changes.
        // The redirect reads access afresh on each call, so a test may change it later.
        router.start({.routes = {{"/login", page},
                                 {"/search", page},
                                 {"/rooms", page, "rooms"},
                                 {"/rooms/:roomId", page, "rooms"},
                                 {"/rooms/:roomId/thread/:rootEventId", page}},
                      .unknownPage = [](const QString&) { return View(ViewName{u"Unknown"}); },
                      .redirect = [this](const QString& path) { return redirectFor(path, access); }},
                     kRoomsLocation);
    }

    // The cast holds only for pages from the route table, as the unknown page has no
    // RecordingPage.
    const RouteMatch& matchOf(int page) const {
        return static_cast<RecordingPage*>(router.pages().at(page).view.controller())->match;
    }

    // These ids are full of characters that would split a path or query if left bare. The "%2F"
    // must also come back as it is, not as a slash.
    const matrix::RoomId room{"!a/b?c#d%2F:example.org"};
    const matrix::EventId event{"$e/f+g&h=i"};
    Access access{.signedIn = true};
    Router router{nullptr};
};

TEST_F(Routing, NoIdCanChangeARoute) {
    router.go(threadLocation(room, event));
    EXPECT_EQ(matchOf(0)["roomId"], room.toString());
    EXPECT_EQ(matchOf(1)["rootEventId"], event.toString());
    router.openRoomAtEvent(room, event);
    EXPECT_EQ(matchOf(0)["event"], event.toString());
}

TEST_F(Routing, TheRoomsPageStaysAndDoesNotJumpAgainOnReturn) {
    // The page keeps this id through room changes, and the event is gone from its match after the
    // return from the search. Only rebuild() replaces the page, and it drops the forward steps
    // too.
    const int pane = router.pages().front().id;
    router.openRoom(matrix::RoomId("!other"));
    router.openRoomAtEvent(room, event);
    router.push(kSearchLocation);
    router.pop();
    EXPECT_EQ(router.pages().size(), 1u);
    EXPECT_EQ(router.pages().front().id, pane);
    EXPECT_EQ(matchOf(0)["event"], "");

    router.rebuild();
    EXPECT_NE(router.pages().front().id, pane);
    EXPECT_FALSE(router.canGoForward());
}

TEST_F(Routing, ForwardRetracesBackUntilSomethingElseIsOpened) {
    // Two steps lead from the thread back to the list. The third pop() must change nothing, so two
    // steps forward reach the thread again.
    router.go(threadLocation(room, event));
    router.pop();
    router.pop();
    router.pop();
    EXPECT_EQ(router.location(), kRoomsLocation);
    router.goForward();
    router.goForward();
    EXPECT_EQ(router.location(), threadLocation(room, event));
    EXPECT_FALSE(router.canGoForward());

    router.pop();
    router.push(kSearchLocation);
    EXPECT_FALSE(router.canGoForward());
}

TEST_F(Routing, SigningOutLeavesNoWayBack) {
    router.go(threadLocation(room, event));
    access.signedIn = false;
    router.refresh();
    // Even an unknown path ends at the login page when signed out, and nothing is stacked on it.
    router.push("/nowhere");
    EXPECT_EQ(router.location(), kLoginLocation);
    EXPECT_FALSE(router.canPop());
}

TEST(Redirect, KeepsTheUserWhereTheyMayBe) {
    constexpr Access kOut{false, true}, kNew{true, true}, kIn{true, false};
    // The last column is the redirect's target, and value_or() turns "no redirect" into an empty
    // string. With kNew, the security and bridge pages stay open while /settings itself leads to
    // onboarding.
    const std::vector<std::tuple<QString, Access, QString>> cases = {
        {"/onboarding", kOut, "/login"},
        {"/login", kOut, ""},
        {"/login", kNew, "/rooms"},
        {"/rooms", kNew, "/onboarding"},
        {"/settings/security", kNew, ""},
        {"/settings/bridges/signal", kNew, ""},
        {"/settings", kNew, "/onboarding"},
        {"/onboarding", kIn, "/rooms"},
        {"/nowhere", kIn, ""},
    };
    for (const auto& [path, access, target] : cases)
        EXPECT_EQ(redirectFor(path, access).value_or(QString()), target);
}

TEST(Swipe, CommitsByDistanceUnlessItIsAFling) {
    // Of a width of 1000, 450 is too short and 460 is enough. A speed of 1600 either way overrules
    // the distance, while at -1599 the distance of 900 still decides.
    const std::vector<std::tuple<double, double, bool>> cases = {
        {460, 0, true}, {450, 0, false}, {50, 1600, true}, {900, -1600, false}, {900, -1599, true}};
    for (const auto& [distance, velocity, commits] : cases)
        EXPECT_EQ((Swipe{1000, distance}.commits(velocity)), commits);
}

}  // namespace
}  // namespace ostrel::test
