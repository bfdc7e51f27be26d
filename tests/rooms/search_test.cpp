/*
 * Drives the search screen of a running app by typing, pressing keys and calling its controller,
 * and checks the hits, the location and the recent searches. A proxy between app and server can
 * hold an answer back, replace it or count the requests. A query counts as finished when the state
 * carries its text and no source is still loading, and the checks on hits rest on that wait. Two
 * plain tests near the end need no app: they check how user ids are read from text and how known
 * people are merged.
 */
#include "core/l10n/locale_controller.h"
#include "core/matrix/permalinks.h"
#include "core/prefs/room_levels.h"
#include "core/router/locations.h"
#include "core/router/router.h"
#include "core/theme/theme_controller.h"
#include "features/search/search_history.h"
#include "features/search/search_screen_controller.h"
#include "matrix/rooms/rooms.h"
#include "matrix/timeline/outbox.h"
#include "room_list_fixture.h"
#include "support/matrix_user.h"
#include "window/staged_room.h"

namespace ostrel::test {
namespace {

using enum SearchSection;
using matrix::RoomId;

class Search : public RoomListFixture {
protected:
    QString location() { return app.get(routerProvider).location(); }

    // Looks up the controller of the topmost page on each call, so it stays right after
    // navigation. The cast to a reference throws if another page is on top, so call it only while
    // search is showing.
    SearchScreenController& screen() {
        return dynamic_cast<SearchScreenController&>(
            *app.get(routerProvider).pages().back().view.controller());
    }
    const GlobalSearchState& state() { return screen().search().state(); }

    void openSearch() {
        app->press(Qt::CTRL | Qt::Key_K);
        app->waitFor("Search chats, people, messages, files, settings");
    }

    // Needs both conditions: the text alone matches while sources are still running, and an empty
    // loading set may still belong to the query before. A failed ASSERT leaves only this helper,
    // and the test goes on.
    void waitForResults(const QString& text) {
        ASSERT_TRUE(eventually([&] { return state().query.raw == text && state().loading.isEmpty(); }));
    }

    // Sets the text in the controller without the keyboard, then waits until the query has
    // settled.
    void find(const QString& text) {
        screen().setText(text);
        waitForResults(text);
    }

    // Keeps the order of the hits, so comparing with a list checks the ranking as well.
    QStringList idsOf(SearchSection section) {
        QStringList ids;
        for (const SearchHitPtr& hit : state().hitsOf(section)) ids.append(hit->id);
        return ids;
    }
};

TEST_F(Search, FindsAndOpensEverythingByKeyboardAlone) {
    const QString garden = ownRoom("Gärtnerei");
    const QString direct = directChat();
    const QString secret = app.user.createEncryptedRoom();
    app.start();
    // The app itself sends this message because the room is encrypted. Its id is then read from
    // the server's raw events, and the wait below holds until the app's own summary carries that
    // id too.
    await(app.room(secret).outbox().sendMessage(textContent("The key is under the flowerpot")));
    const matrix::EventId message(
        app.user.events(secret, "m.room.encrypted").view().at(0)["event_id"].toString());
    ASSERT_TRUE(eventually([&] { return app.room(secret).summary().lastEvent->id == message; }));

    // Each case holds the text to type, how often Tab is pressed to change the scope, and where
    // Return must lead. "gaertn" has to find "Gärtnerei", and "flowerpt" has to find "flowerpot"
    // despite the missing letter.
    const std::tuple<QString, int, QString> cases[] = {
        {"gaertn", 0, roomLocation(RoomId(garden))},
        {kim.name, 2, roomLocation(RoomId(direct))},
        {"wallpaper", 0, settingsLocation("appearance")},
        {"flowerpt", 0, roomEventLocation(RoomId(secret), message)}};
    for (const auto& [text, tabs, destination] : cases) {
        openSearch();
        app->type(text);
        for (int i = 0; i < tabs; ++i) app->press(Qt::Key_Tab);
        // Return opens the selected hit, so it must not be pressed before the results are in.
        waitForResults(text);
        app->press(Qt::Key_Return);
        EXPECT_EQ(pathOf(location()), pathOf(destination));
    }
    app->waitForPart("under the flowerpot");
    // The newest search comes first, stored as it was typed and not as the name of the hit that
    // was opened.
    EXPECT_EQ(app.get(searchHistoryProvider).searches(),
              (QStringList{"flowerpt", "wallpaper", kim.name, "gaertn"}));
}

TEST_F(Search, ASlowAnswerNeverReplacesANewerOne) {
    const QString room = ownRoom("Room");
    app.user.sendText(room, "alpha");
    const QString beta = app.user.sendText(room, "beta");
    app.start();
    // Both pointers stay null until the proxy has caught a request, and turn null again if the
    // exchange is destroyed. The wait below thus proves that both "alpha" requests are being held.
    QPointer<Exchange> directory, server;
    proxy.once("POST", "/user_directory/search", [&](Exchange& exchange) { directory = &exchange; });
    proxy.once("POST", "/v3/search", [&](Exchange& exchange) { server = &exchange; });
    openSearch();
    app->type("alpha");
    ASSERT_TRUE(eventually([&] { return directory && server; }));

    find("beta");
    // The answers to "alpha" are released only now, when "beta" has already settled.
    directory->answer(Answer::json(Json::parse(R"({"results": [{"user_id": "@alpha:localhost"}]})")));
    server->forward();
    // Gives the late answers time to do harm: the hits are checked only after a message sent later
    // has reached the app.
    app.user.sendText(room, "meanwhile");
    ASSERT_TRUE(eventually([&] { return app.room(room).lastEvent()->body() == "meanwhile"; }));
    EXPECT_EQ(idsOf(messages), QStringList{beta});
    EXPECT_FALSE(idsOf(people).contains("@alpha:localhost"));
}

TEST_F(Search, NeverShowsHiddenOrLeftChatsNorTheirMessages) {
    QStringList rooms, events;
    // Three rooms share one name and one message text, so only their state can tell them apart:
    // the first stays, the second becomes a ghost, the third is left.
    for (int i = 0; i < 3; ++i) {
        rooms.append(ownRoom("Zebra"));
        events.append(app.user.sendText(rooms.last(), "zebras crossing"));
    }
    app.start();
    await(app.get(roomLevelsProvider).writeRoomNotifyLevel(app.room(rooms[1]), RoomNotifyLevel::ghost));
    app.user.leave(rooms[2]);
    ASSERT_TRUE(eventually([&] { return app.client().rooms().all().size() == 2; }));

    // The server also finds what the device does not have, and by rules of its own.
    Json results = Json::array();
    // The text "striped horse" does not contain "zebra", so these hits test that the server's
    // matches are not filtered by text again, while those from the ghosted and the left room are
    // still dropped.
    for (const QString& room : rooms) {
        results.append(Json().set("result", Json::object({{"room_id", room},
                                                          {"event_id", "$old" + room},
                                                          {"sender", kim.id},
                                                          {"type", "m.room.message"},
                                                          {"content", textContent("striped horse")}})));
    }
    // Repeats a message that the app can find by itself; it must be listed once.
    results.append(Json().set("result", app.user.event(rooms[0], events[0])));
    proxy.on("POST", "/v3/search",
             script::json(Json().setAt({"search_categories", "room_events", "results"}, results)));
    openSearch();
    find("zebra");
    EXPECT_EQ(idsOf(chats), QStringList{rooms[0]});
    EXPECT_EQ(idsOf(messages), (QStringList{events[0], "$old" + rooms[0]}));
}

TEST_F(Search, ReadsAllThatIsStoredAndAsksTheServerOnlyForFewHits) {
    app.start();
    StagedRoom room(app.client());
    // The needle lies beneath more than 800 later messages, so a search of the recent ones alone
    // would miss it. The edit further down changes its text, yet the hit must carry the id of the
    // original message.
    const matrix::EventId oldest = room.say(StagedRoom::kAnn, "needle");
    room.sayMany(700);
    for (int i = 0; i < 120; ++i) room.say(StagedRoom::kBo, "haystack");
    room.edit(StagedRoom::kAnn, oldest, "needle again");
    room.send(StagedRoom::kAnn, "m.room.message",
              Json::object({{"msgtype", "m.file"}, {"body", "haystack.pdf"}}));
    room.deliver();
    // With the server failing, hits can come only from what is stored, and the failure must still
    // end the loading or find() would time out.
    proxy.on("POST", "/v3/search", script::matrixError(500, "M_UNKNOWN"));
    openSearch();

    find("haystack");
    EXPECT_EQ(proxy.count("POST", "/v3/search"), 0);
    app->waitFor("Files 1");
    app->click("Show all (120)");
    // 130 steps are more than there are rows, so the selection has to stop at the last one, 120,
    // instead of wrapping round.
    for (int i = 0; i < 130; ++i) screen().moveSelection(1);
    EXPECT_EQ(screen().selectedRow(), 120);

    // One stored hit is few enough to ask the server. The count covers the whole test, so 1 means
    // that "haystack" caused no request.
    find("needle");
    EXPECT_EQ(proxy.count("POST", "/v3/search"), 1);
    EXPECT_EQ(idsOf(messages), QStringList{oldest.toString()});
    // "neadle" is one letter off "needle"; in quotation marks such a near miss must not count.
    find("\"neadle\"");
    app->waitFor("Nothing found");
}

TEST_F(Search, ATypedIdLeadsToANewDirectChat) {
    app.start();
    openSearch();
    find(app.user.id);
    EXPECT_FALSE(idsOf(people).contains(app.user.id));

    // The user directory fails here, so the id inside the link has to be enough to offer the
    // person.
    proxy.on("POST", "/user_directory/search", script::matrixError(500, "M_UNKNOWN"));
    find("https://matrix.to/#/" + kim.id);
    app->press(Qt::Key_Return);
    app->click("Send message");
    // The room must exist before the next line, which dereferences the direct chat.
    ASSERT_TRUE(eventually([&] { return location().startsWith("/rooms/"); }));
    EXPECT_EQ(location(), roomLocation(app.client().rooms().directChatWith(matrix::UserId(kim.id))->id()));
}

TEST_F(Search, TheStartPageOffersRecentSearchesAndChats) {
    const QString older = ownRoom("Older");
    ownRoom("Newer");
    app.start();
    SearchHistoryController& history = app.get(searchHistoryProvider);
    // Eleven entries, 0 to 10, exceed the limit of ten, so "0" drops out. Adding " 5 " is then
    // trimmed to "5" and moves the existing entry to the front instead of making a second one.
    for (int i = 0; i < 11; ++i) history.add(QString::number(i));
    history.add(" 5 ");
    EXPECT_EQ(history.searches().join(' '), "5 10 9 8 7 6 4 3 2 1");

    openSearch();
    app->click("9");
    EXPECT_EQ(screen().text(), "9");
    // Deletes the single character "9", and the empty field brings the recent searches back.
    app->press(Qt::Key_Backspace);
    app->click("Clear");
    app->waitUntilGone("Recent searches");
    // Going backwards from the first scope wraps round to index 5.
    app->press(Qt::SHIFT | Qt::Key_Tab);
    EXPECT_EQ(screen().scopeIndex(), 5);
    app->press(Qt::Key_Down);
    app->press(Qt::Key_Down);
    app->press(Qt::Key_Return);
    EXPECT_EQ(location(), roomLocation(RoomId(older)));
    // Opening a chat with an empty search field must not add to the history that was just cleared.
    EXPECT_TRUE(history.searches().isEmpty());

    app.go(searchLocation("language"));
    waitForResults("language");
    app->click("Language");
    app->waitFor("Deutsch");
    app->press(Qt::Key_Escape);
    app->press(Qt::Key_Escape);
    EXPECT_EQ(location(), kRoomsLocation);
}

TEST(UserIds, AreRecognisedInLinks) {
    const std::pair<QString, QString> cases[] = {
        {" @Kim:example.org:8448 ", "@Kim:example.org:8448"},
        {"MATRIX:u/kim:example.org?action=chat", "@kim:example.org"},
        {"matrix.to/#/%40kim%3Aexample.org/$event?via=x", "@kim:example.org"},
        {"https://matrix.to/#/#room:example.org", ""},
        {"@kim:example.org:port", ""},
        {"@k m:example.org", ""},
        {"kim:example.org", ""},
        {"@kim", ""}};
    for (const auto& [text, id] : cases) {
        EXPECT_EQ(parseUserId(text).value_or(matrix::UserId()).toString(), id);
        // Stricter than parsing: only a bare id is valid, with spaces around it allowed, so a link
        // that yields an id still fails here.
        EXPECT_EQ(isValidUserId(text), !id.isEmpty() && text.trimmed() == id) << text.toStdString();
    }
}

TEST(KnownPeople, AreListedOnceWithTheirDirectChat) {
    const auto member = [](const QString& id, const char* name, const char* membership = "join") {
        return std::make_shared<const matrix::Event>(matrix::Event{
            .stateKey = id, .content = Json::object({{"membership", membership}, {"displayname", name}})});
    };
    const matrix::UserId me("@me:x"), kim("@kim:x");
    // Four ids appear but two people remain: the user and the member who left are dropped, and
    // Kim, a member of both rooms, is listed once.
    const auto people = knownPeople({{RoomId("!group"),
                                      {},
                                      {member("@me:x", "Me"), member("@lee:x", "Kim"), member("@kim:x", "K."),
                                       member("@gone:x", "Kim", "leave")}},
                                     {RoomId("!direct"), kim, {member("@kim:x", "Kim")}}},
                                    me);
    ASSERT_EQ(people.size(), 2);
    const SearchQuery query = SearchQuery::parse("kim");
    // Both people are called "Kim", so the existing direct chat has to decide who comes first.
    EXPECT_EQ(mergeHits({}, {rankPerson(people[0], query), rankPerson(people[1], query)}).first()->room,
              RoomId("!direct"));
}

TEST_F(Search, Screenshots) {
    const QString room = sharedRoom("Chat about plants 🌻");
    kim.sendText(room,
                 "We could chat tomorrow about the tomatoes, the beans and all the other things that have "
                 "come up in the "
                 "last weeks, if you have the time for it");
    kim.send(room, "m.room.message", Json::object({{"msgtype", "m.file"}, {"body", "chat-notes.pdf"}}));
    // "Chatterjee" makes the person match "chat" too, next to the room, the message and the file.
    kim.setDisplayName("Kim Chatterjee");
    directChat();
    app.start();
    app.get(searchHistoryProvider).add("tomatoes");
    openSearch();
    app->screenshot("search-start");
    find("chat");
    app->screenshot("search-wide-en-dark");
    app.get(localeControllerProvider).setLocale(StringsDe);
    app.get(themeControllerProvider).setThemeId("daylight");
    app->resize({420, 800});
    // Waits again, so that the picture is not taken while a source is loading after the changes
    // above.
    waitForResults("chat");
    app->screenshot("search-narrow-de-light");
}

}  // namespace
}  // namespace ostrel::test
