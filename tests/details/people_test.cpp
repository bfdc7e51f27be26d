/*
 * Drives the page for new direct messages through the texts it shows, while a proxy in front of
 * the homeserver records the app's requests and can answer some itself. The fixture opens the page
 * before each test, so a test begins with the search field on screen and can come back to it with
 * app.go("/people"). What a step did is read from the page, the proxy's record, the homeserver and
 * the app's own state.
 */
#include <gtest/gtest.h>

#include "core/prefs/level_markers.h"
#include "core/prefs/room_levels.h"
#include "core/router/locations.h"
#include "core/router/router.h"
#include "matrix/account/users.h"
#include "matrix/client.h"
#include "matrix/rooms/room.h"
#include "matrix/rooms/rooms.h"
#include "support/await.h"
#include "support/scripted_server.h"
#include "window/signed_in_app.h"

namespace ostrel::test {
namespace {

const QString kSearch = "Name, @user:server or matrix.to link";

class People : public testing::Test {
protected:
    // Declared before app, which takes its URL on construction and is destroyed first.
    ScriptedServer proxy{{.upstream = sharedHomeserver()}};
    SignedInApp app{{.via = proxy.url()}};

    void SetUp() override {
        app.start();
        app->click("New chat");
        app->click("New direct message");
        app->waitFor(kSearch);
    }

    /// Finds `person` by their id and taps their row.
    void tap(const RawUser& person) {
        app->fill(kSearch, person.id);
        app->click(person.name);
    }

    QList<ServedRequest> directorySearches() { return proxy.requests("POST", "user_directory/search$"); }
};

TEST_F(People, TheDirectoryIsAskedOnceTheTypingRests) {
    const RawUser gardener = RawUser::create("gardener");
    // The server lists a new user in its directory a moment after the registration.
    ASSERT_TRUE(checkUntil([&] {
        // Asked by app.user and not by the app. These polls must stay out of the proxy's record,
        // since the check below allows a single search there.
        return app.user
                   .request("POST", "v3/user_directory/search",
                            Json::object({{"search_term", gardener.name}}))["results"]
                   .size() > 0;
    }));
    // The whole name, since earlier runs leave other gardeners in the directory.
    app->fill(kSearch, gardener.name.chopped(3));
    // Only this second edit leaves the whole name in the field. One recorded search with that name
    // shows that the first edit sent none.
    app->type(gardener.name.right(3));
    app->waitFor(gardener.id);
    ASSERT_EQ(directorySearches().size(), 1);
    EXPECT_EQ(directorySearches()[0].json()["search_term"].toString(), gardener.name);
    EXPECT_EQ(directorySearches()[0].json()["limit"].toInt(), 30);

    // From here on the directory fails. The link still finds its person, as the id is in the link
    // itself, percent-encoded and followed by a query that is not part of it. Plain words have
    // only the directory to go by, so they lead to Retry.
    proxy.on("POST", "user_directory/search$", script::matrixError(500, "M_UNKNOWN"));
    app->fill(kSearch, "https://matrix.to/#/" + QString::fromLatin1(QUrl::toPercentEncoding(gardener.id)) +
                           "?via=localhost");
    app->waitFor(gardener.id);
    EXPECT_FALSE(app->showsPart("M_UNKNOWN"));
    app->fill(kSearch, "nobody here");
    app->waitFor("Retry");
}

TEST_F(People, CreateGroupInvitesThePickedPeopleIntoOneNewRoom) {
    const RawUser rose = RawUser::create("rose");
    const RawUser basil = RawUser::create("basil");
    app->click("Select several people");
    app->waitFor("Create group");
    tap(rose);
    tap(basil);
    // The field holds Basil's id by now, yet Rose can still be clicked: a picked person stays on
    // screen when the search no longer fits them.
    app->click(rose.name);  // picked twice is picked not at all
    tap(rose);
    app->click("Create group (2)");
    app->waitFor("2 people will be invited.");
    // Without a name there is nothing to create. The blanks typed around the name are dropped, as
    // created() compares with plain "Herbs".
    EXPECT_FALSE(app->find("Create")->isEnabled());
    app->fill("Group name", "  Herbs  ");
    app->click("Create");

    // Null until the app has heard of the room, so the result may be dereferenced only after the
    // wait below.
    const auto created = [&]() -> matrix::Room* {
        for (matrix::Room* room : app.client().rooms().all())
            if (room->name() == "Herbs") return room;
        return nullptr;
    };
    ASSERT_TRUE(eventually([&] { return created() != nullptr; }));
    const QString room = created()->id().toString();
    for (const RawUser* person : {&rose, &basil}) {
        // Read from the homeserver's room state, which shows that the invite arrived and not just
        // that the app sent it.
        ASSERT_TRUE(checkUntil([&] {
            return app.user.tryRequest("GET", "v3/rooms/" + room + "/state/m.room.member/" + person->id)
                       .body["membership"]
                       .toString() == "invite";
        }));
    }
    EXPECT_EQ(proxy.count("POST", "createRoom$"), 1);
    app->waitFor("Herbs");
}

TEST_F(People, TheProfileSheetReusesTheDirectChatAndHidesIt) {
    const RawUser fern = RawUser::create("fern");
    tap(fern);
    app->click("Profile picture");
    app->waitFor("No earlier pictures found");
    app->click("Back");
    app->waitUntilGone("Picture history");

    tap(fern);
    app->waitFor("Encrypt");
    app->click("Send message");
    ASSERT_TRUE(eventually([&] { return app.client().rooms().directChatWith(matrix::UserId(fern.id)); }));
    const matrix::RoomId chat = app.client().rooms().directChatWith(matrix::UserId(fern.id))->id();

    app.go("/people");
    tap(fern);
    app->waitFor("Ghost conversations");
    EXPECT_FALSE(app->shows("Encrypt")) << "a direct chat exists";
    app->click("Send message");
    ASSERT_TRUE(eventually([&] { return app.get(routerProvider).location() == roomLocation(chat); }));
    // Still one, from the first "Send message": the second opened the chat that was there.
    EXPECT_EQ(proxy.count("POST", "createRoom$"), 1);

    app.go("/people");
    tap(fern);
    app->click("Ghost conversations");
    app->waitFor("Hidden. Find them in Settings → Hidden chats");
    EXPECT_TRUE(app.get(levelMarkersProvider).markers().isGhost(chat));

    app.go("/people");
    tap(fern);
    app->click("Unhide conversations");
    app->waitFor("Chats back in your list");
    EXPECT_FALSE(app.get(levelMarkersProvider).markers().isGhost(chat));
    // Unhiding removes the ghost mark but leaves the chat muted.
    EXPECT_EQ(app.get(roomLevelsProvider).levelOf(*app.client().room(chat)), RoomNotifyLevel::muted);

    app.go("/people");
    tap(fern);
    app->click("Ignore user");
    app->waitFor("Ignore " + fern.name + "?");
    app->click("Cancel");
    EXPECT_FALSE(app.client().users().isIgnored(matrix::UserId(fern.id)));
    EXPECT_TRUE(app.client().room(chat)) << "the direct chat was left without asking";
}

}  // namespace
}  // namespace ostrel::test
