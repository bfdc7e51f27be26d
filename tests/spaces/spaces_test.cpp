/*
 * Walks through the screens for spaces in the running app, against a homeserver behind a recording
 * proxy. Most tests lay out rooms and spaces with raw requests before the app starts, then click
 * and wait by the texts on screen. Outcomes are read from the router's location, the client's
 * rooms and the recorded requests. Changes arrive through syncing, so checks that depend on them
 * poll first.
 */
#include <gtest/gtest.h>

#include <QPointer>

#include "core/prefs/chat_prefs.h"
#include "core/router/locations.h"
#include "core/router/router.h"
#include "matrix/client.h"
#include "matrix/rooms/room.h"
#include "support/await.h"
#include "support/scripted_server.h"
#include "window/looks.h"
#include "window/signed_in_app.h"

namespace ostrel::test {
namespace {

class SpacesScreens : public testing::Test {
protected:
    SpacesScreens() : app({.via = proxy.url()}) {}

    // The type in the creation content is what makes the room a space. Returns the id of the new
    // room.
    QString space(const QString& name) {
        return app.user.createRoom(
            Json::object({{"name", name}, {"creation_content", Json::object({{"type", "m.space"}})}}));
    }

    // The child's id is the state key of the event in the parent. With withVia false the content
    // is empty, and a child without a route doesn't count as listed in the space.
    void list(const QString& parent, const QString& child, bool withVia = true) {
        app.user.setState(parent, "m.space.child",
                          withVia ? Json::object({{"via", QStringList{"localhost"}}}) : Json::object(),
                          child);
    }

    void showSpacesFirst() { app.get(chatPrefsProvider).setHomeLayout(HomeLayout::spacesFirst); }

    // Has to stay above app, whose initialiser asks for the proxy's URL.
    ScriptedServer proxy{{.upstream = sharedHomeserver()}};
    SignedInApp app;
};

TEST_F(SpacesScreens, TheOverviewCountsRoomsAndNestedSpacesThatAreListedWithARoute) {
    const QString family = space("Family");
    const QString cousins = space("Cousins");
    list(family, cousins);
    list(family, app.user.createRoom(Json::object({{"name", "Kitchen"}})));
    // Counts as a room although the user isn't in it.
    list(family, "!notjoined:localhost");
    list(family, app.user.createRoom(Json::object({{"name", "Unlinked"}})), false);
    const QString loose = app.user.createRoom(Json::object({{"name", "Loose"}}));
    app.user.sendText(loose, "Anyone for tea?");
    app.start();
    showSpacesFirst();

    app->waitFor("Family");
    // Kitchen and the room not joined make 2 rooms, and Cousins is the nested space. Unlinked has
    // no route, so it drops out here and turns up among the chats outside spaces.
    app->waitForPart("2 rooms · 1 nested space");
    EXPECT_FALSE(app->shows("Cousins"));  // nested, so not at the top
    app->waitForPart("2 chats");          // "Loose" and "Unlinked"

    app->click("Family");
    app->waitFor("Kitchen");
    EXPECT_EQ(app.get(routerProvider).location(), "/spaces/" + family);
    app->waitFor("Cousins");

    // The chats outside all spaces, as the chat list shows them.
    app.go(kRoomsLocation);
    app->click("Home");
    app->waitFor("Unlinked");
    app->waitForPart("Anyone for tea?");
    app->click("Loose");
    ASSERT_TRUE(eventually(
        [&] { return app.get(routerProvider).location() == roomLocation(matrix::RoomId(loose)); }));
}

TEST_F(SpacesScreens, TheChatsOutsideAllSpacesKeepTheirTilesWhenOneChanges) {
    QString first;
    for (int i = 1; i <= 12; ++i) {
        const QString room = app.user.createRoom(Json::object({{"name", QString("Chat %1").arg(i)}}));
        if (i == 1) first = room;
    }
    app.start();
    app.go("/spaces/home");
    // A list that starts anew on every change would also jump back to its top.
    QPointer<QQuickItem> tile;
    // Takes a visible tile other than that of "Chat 1", since that chat is the one about to
    // change.
    ASSERT_TRUE(eventually([&] {
        for (const QString& name : app->visibleNames()) {
            if (name.startsWith("Chat ") && name != "Chat 1") tile = app->find(name);
        }
        return tile != nullptr;
    }));

    app.user.sendText(first, "Still on for Friday?");
    // The message has to be in the client before frames are counted, or the check could run before
    // the list had anything to react to.
    ASSERT_TRUE(eventually([&] {
        const matrix::EventPtr last = app.client().room(matrix::RoomId(first))->lastEvent();
        return last && last->content["body"].toString() == "Still on for Friday?";
    }));
    app->waitForFrame();
    app->waitForFrame();
    // The QPointer turns null when its item is destroyed, so this holds if the very same tile
    // outlived the change.
    EXPECT_TRUE(tile);
}

TEST_F(SpacesScreens, ANewSpaceIsASpaceWhereOnlyAdministratorsPost) {
    app.start();
    showSpacesFirst();
    app->click("New space");
    app->fill("Name", "  Book club ");
    app->click("Create");
    app->waitFor("Created Book club");

    // The proxy's record shows what the app really sent: the name without its surrounding blanks,
    // and no topic at all instead of an empty one. With events_default at 100, posting takes the
    // power level that administrators usually have.
    const Json request = proxy.requests("POST", "/createRoom").front().json();
    EXPECT_EQ(request["name"].toString(), "Book club");
    EXPECT_EQ(request["creation_content"]["type"].toString(), "m.space");
    EXPECT_EQ(request["power_level_content_override"]["events_default"].toInt(), 100);
    EXPECT_FALSE(request["topic"].exists());
    // Room ids start with '!', so this tells that the app went on to the new space without knowing
    // its id.
    EXPECT_TRUE(app.get(routerProvider).location().startsWith("/spaces/!"));
}

TEST_F(SpacesScreens, LeavingASpaceAsksAndKeepsTheScreen) {
    const QString club = space("Chess club");
    list(club, app.user.createRoom(Json::object({{"name", "Openings"}})));
    app.start();
    app.go("/spaces/" + club);
    app->waitFor("Openings");
    // Opens the question; "Leave" further down confirms it.
    app->click("Leave space");
    app->waitFor("Leave Chess club?");
    app->click("Leave");
    app->waitFor("Left Chess club");
    // The room stays known to the client with the membership "leave", and the screen must not move
    // away because of it.
    ASSERT_TRUE(eventually([&] {
        const matrix::Room* room = app.client().room(matrix::RoomId(club));
        return room && room->membership() == matrix::Membership::leave;
    }));
    EXPECT_EQ(app.get(routerProvider).location(), "/spaces/" + club);
    // The account goes on: a room made now arrives joined.
    const matrix::RoomId made(app.user.createRoom());
    ASSERT_TRUE(eventually([&] { return app.client().room(made) != nullptr; }));
    EXPECT_EQ(app.client().room(made)->membership(), matrix::Membership::join);
}

TEST_F(SpacesScreens, ARoomOfTheSpaceIsJoinedFromItsRowAndThenOpened) {
    const RawUser kim = RawUser::create("kim");
    const QString club =
        kim.createRoom(Json::object({{"name", "Chess club"},
                                     {"preset", "public_chat"},
                                     {"creation_content", Json::object({{"type", "m.space"}})}}));
    // The preset lets the app's user in without an invitation. That user joins the club alone, so
    // Openings shows up as a row that offers "Join".
    const QString openings = kim.createRoom(Json::object({{"name", "Openings"}, {"preset", "public_chat"}}));
    kim.setState(club, "m.space.child", Json::object({{"via", QStringList{"localhost"}}}), openings);
    app.user.join(club);
    app.start();
    app.go("/spaces/" + club);
    app->waitFor("Openings");
    app->click("Join");
    ASSERT_TRUE(eventually(
        [&] { return app.get(routerProvider).location() == roomLocation(matrix::RoomId(openings)); }));
    // Read without polling: by the time the app opens the room, the client must already have it as
    // joined.
    EXPECT_EQ(app.client().room(matrix::RoomId(openings))->membership(), matrix::Membership::join);
}

TEST_F(SpacesScreens, Screenshots) {
    const QString family = space("Family");
    list(family, space("Cousins"));
    list(family, app.user.createRoom(Json::object({{"name", "Kitchen"}, {"topic", "What is for dinner"}})));
    list(family, "!notjoined:localhost");
    const QString loose = app.user.createRoom(Json::object({{"name", "Loose"}}));
    app.user.sendText(loose, "Anyone for tea?");
    app.start();
    showSpacesFirst();
    // The rooms are made once and shared by all looks; the suffix keeps the pictures of one look
    // from overwriting those of another. Each screen is awaited by a name on it before its picture
    // is taken.
    for (const Look& look : allLooks()) {
        const QString suffix = look.suffix();
        wear(app, look);
        app.go("/rooms");
        app->waitFor("Family");
        app->screenshot("spaces-overview" + suffix);
        app.go("/spaces/" + family);
        app->waitFor("Kitchen");
        app->screenshot("spaces-hierarchy" + suffix);
        app.go("/spaces/home");
        app->waitFor("Loose");
        app->screenshot("spaces-home" + suffix);
    }
}

}  // namespace
}  // namespace ostrel::test
