/*
 * Plays a short group chat from the chat list to a finished conversation and takes a screenshot of
 * it. RawUser guests act beside the app's own user: they fill the rooms before the app starts and
 * write into the open chat afterwards. The test waits for what they send to show up before it goes
 * on.
 */
#include <gmock/gmock.h>

#include "window/signed_in_app.h"

namespace ostrel::test {
namespace {

RawUser person(const QString& displayName) {
    RawUser user = RawUser::create();
    user.setDisplayName(displayName);
    return user;
}

// Gives back the room's id. Each guest is invited before joining, since a room that is not public
// admits only the invited.
QString roomOf(const RawUser& host, const QString& name, const std::vector<RawUser>& guests) {
    const QString room = host.createRoom(Json::object({{"name", name}}));
    for (const RawUser& guest : guests) {
        host.invite(room, guest.id);
        guest.join(room);
    }
    return room;
}

/// From the chat list to a sent message, by mouse and keys. Its picture is the README's.
TEST(Overview, ScreenshotsOfTheMainRoad) {
    SignedInApp app(person("Robin"));
    const RawUser mira = person("Mira Okafor");
    const RawUser jonas = person("Jonas Weber");
    jonas.sendText(roomOf(app.user, "Book club", {jonas}), "The next one is short, I promise.");
    mira.sendText(roomOf(app.user, "Concert", {mira}), "The tickets arrived, row 7 🎉");
    const QString hills = roomOf(app.user, "Weekend in the hills", {mira, jonas});
    app.start();
    app->click("Dismiss");
    app->click("Weekend in the hills");

    jonas.sendText(hills, "The forecast for Saturday looks great ☀️");
    mira.sendText(hills, "Then let's take the ridge trail. It's 14 km, with a hut halfway.");
    app->waitForPart("with a hut halfway");
    app->fill("Message", "Count me in. **Which train?**");
    app->press(Qt::Key_Return);
    // Sending runs on after the key press, so Mira's view is polled until the own message follows
    // the two earlier ones. The assertion also guards the access to index 2 below.
    ASSERT_TRUE(eventually([&] { return mira.events(hills).view().size() == 3; }));
    const Json sent = mira.events(hills).view().at(2);
    EXPECT_EQ(sent["content"]["formatted_body"].toString(), "Count me in. <strong>Which train?</strong>");

    const QString answer = mira.sendText(hills, "8:12 from the main station, platform 4.");
    // A reaction points at its target by event id, so the answer has to be sent first.
    const Json thumbsUp = Json::object({{"rel_type", "m.annotation"}, {"event_id", answer}, {"key", "👍"}});
    jonas.send(hills, "m.reaction", Json::object({{"m.relates_to", thumbsUp}}));
    jonas.sendText(hills, "I'll bring coffee and the map.");
    // The last message sent must be on screen before the picture is taken.
    app->waitForPart("I'll bring coffee");
    app->screenshot("overview");
}

}  // namespace
}  // namespace ostrel::test
