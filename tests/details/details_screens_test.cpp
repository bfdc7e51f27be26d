/*
 * Operates the room details screens of a signed-in app by their visible texts and checks the
 * outcome on screen, in the app's providers and on the homeserver. The fixture builds the room on
 * the server first; a test then picks whose eyes to look through and which page to open. Where
 * requests have to be counted, or answers changed, the app is sent through a scripted proxy, while
 * the test's own users talk to the server directly. Because widgets are found by their labels, a
 * changed wording breaks these tests as surely as a changed behaviour.
 */
#include <gtest/gtest.h>

#include "base/files.h"
#include "core/l10n/locale_controller.h"
#include "core/matrix/permalinks.h"
#include "core/overlays/overlays.h"
#include "core/utils/format.h"
#include "features/room_details/avatar_history.h"
#include "matrix/account/users.h"
#include "platform/clipboard.h"
#include "support/await.h"
#include "support/sample_media.h"
#include "support/scripted_server.h"
#include "window/signed_in_app.h"

namespace ostrel::test {
namespace {

/// A room of three people at the levels 100, 50 and 0, in which only moderators may invite.
class Details : public testing::Test {
protected:
    RawUser admin = RawUser::create("admin");
    RawUser moderator = RawUser::create("mod");
    RawUser member = RawUser::create("plain");
    QString room;
    // Empty until startAs, so that a test can prepare the room before the app first syncs.
    std::unique_ptr<SignedInApp> app;

    void SetUp() override {
        // The plain member isn't listed and so falls to the default level 0. Inviting and changing
        // power levels both take 50, which the moderator just reaches.
        const Json levels = Json::object({{"users", Json::object({{admin.id, 100}, {moderator.id, 50}})},
                                          {"invite", 50},
                                          {"events", Json::object({{"m.room.power_levels", 50}})}});
        room = admin.createRoom(Json::object({{"name", "Allotment"},
                                              {"invite", Json::array({moderator.id, member.id})},
                                              {"power_level_content_override", levels}}));
        moderator.join(room);
        member.join(room);
    }

    // Opens the app on a page of the room. Passing the proxy's address as the last argument routes
    // the app's requests through it; rules that concern the first sync must be in place before
    // this call.
    void startAs(const RawUser& user, const QString& page = "/details", const QUrl& via = {}) {
        app = std::make_unique<SignedInApp>(user, SignedInApp::Options{.via = via});
        app->start();
        app->room(room);
        app->go("/rooms/" + room + page);
    }

    // Asks the server as the admin, past the app and its proxy, so the answer is independent of
    // what the app believes.
    Json state(const QString& type) { return admin.request("GET", "v3/rooms/" + room + "/state/" + type); }
};

TEST_F(Details, TheTopicFoldsOnlyWhenLong) {
    // The limit lies between these two lengths: 121 characters are folded, 120 are shown whole.
    // The second topic arrives while the page is open, so the button also has to disappear live.
    admin.setState(room, "m.room.topic", Json::object({{"topic", QString(121, u'a')}}));
    startAs(admin);
    (*app)->waitFor("Show more");
    admin.setState(room, "m.room.topic", Json::object({{"topic", QString(120, u'b')}}));
    (*app)->waitUntilGone("Show more");
}

// Three people have joined and one is invited. With the server's own counts cut out of the sync,
// the app must arrive at 4 from the members it knows.
TEST_F(Details, WithoutTheServersSummaryTheMemberChipCountsInvitedMembersToo) {
    admin.invite(room, RawUser::create("guest").id);
    ScriptedServer proxy({.upstream = sharedHomeserver()});
    proxy.on("GET", "/sync", script::rewriteAnswer([](Json& sync) {
                 // A sync without joined rooms is passed on unchanged, as there is no summary in
                 // it to remove.
                 boost::json::value* rooms = sync.raw().as_object().if_contains("rooms");
                 boost::json::value* joined = rooms ? rooms->as_object().if_contains("join") : nullptr;
                 if (!joined) return;
                 for (auto& member : joined->as_object()) member.value().as_object().erase("summary");
             }));
    startAs(admin, "/details", proxy.url());
    (*app)->waitFor("4 members");
}

TEST_F(Details, AFailedAddressListIsAskedForOnceARun) {
    ScriptedServer proxy({.upstream = sharedHomeserver()});
    proxy.on("GET", "/rooms/[^/]+/aliases", script::json(Json::object({{"errcode", "M_FORBIDDEN"}}), 403));
    // Counts the requests that reached the proxy, whatever the answer was.
    const auto asked = [&] { return proxy.count("GET", "/rooms/[^/]+/aliases"); };
    startAs(admin, "/details", proxy.url());
    ASSERT_TRUE(eventually([&] { return asked() == 1; }));
    (*app)->waitFor("No published address");
    app->go("/rooms/" + room);
    // Time for the refusal to come back, which the proxy has counted before it answered.
    EXPECT_FALSE(eventually([&] { return asked() > 1; }, 1s));
    // Opening the page a second time must reuse the failure. The wait before this line lets the
    // refusal arrive first, so that leaving the page early can't pass for the reason.
    app->go("/rooms/" + room + "/details");
    (*app)->waitFor("No published address");
    EXPECT_FALSE(eventually([&] { return asked() > 1; }, 2s)) << "the failure counts for the rest of the run";
}

TEST_F(Details, ShareRoomCopiesTheRoomsLink) {
    startAs(member);
    (*app)->click("Share room");
    (*app)->waitFor("Room link copied");
    EXPECT_EQ(app->get(clipboardProvider).text(), matrixToLink(room));
}

// Distinguishes three limits: of 25 pins, five are listed, twenty are looked up and the last five
// are left alone.
TEST_F(Details, PinsResolveTheFirstTwentyOnceAndFollowNewOnes) {
    QStringList pins;
    for (int i = 0; i < 25; ++i) pins.append(admin.sendText(room, QString("pin %1").arg(i)));
    admin.setState(room, "m.room.pinned_events", Json::object({{"pinned", pins}}));
    // Out of reach of the first sync and of the media grid's one page of history, so that each pin is looked
    // up on the server.
    admin.sendTexts(room, QStringList(140, "filler"));
    ScriptedServer proxy({.upstream = sharedHomeserver()});
    const auto lookups = [&] { return proxy.count("GET", "/rooms/[^/]+/event/"); };

    startAs(admin, "/details", proxy.url());
    (*app)->waitFor("You: pin 4");
    // Numbering starts at 0, so pins 0 to 4 fill the five places. The prefix "You" appears because
    // the admin both wrote them and is signed in.
    EXPECT_FALSE((*app)->shows("You: pin 5"));
    EXPECT_EQ(lookups(), 20);
    // The pins from index 20 on lie beyond the lookup limit. Each is checked by its own ID, so the
    // right twenty were asked for and not just the right number.
    for (const QString& late : pins.mid(20)) EXPECT_EQ(proxy.count("GET", "/event/" + late), 0);

    app->go("/rooms/" + room);
    app->go("/rooms/" + room + "/details");
    (*app)->waitFor("You: pin 4");
    EXPECT_EQ(lookups(), 20) << "the same pins are looked up again";

    // The new pin goes to the front, so the list becomes the fresh one and pins 0 to 3, and pin 4
    // drops out. The fresh event reaches the app while it is running, hence no further lookup.
    pins.prepend(moderator.sendText(room, "a fresh pin"));
    moderator.setState(room, "m.room.pinned_events", Json::object({{"pinned", pins}}));
    (*app)->waitUntilGone("You: pin 4");
    (*app)->waitFor("You: pin 3");
    EXPECT_FALSE((*app)->shows("You: pin 4"));
    EXPECT_EQ(lookups(), 20) << "pins that were known already are looked up again";
}

// Two refusals by the server, an upload limit and a rate limit, have to turn into sentences with
// the server's own figures.
TEST_F(Details, TheServersLimitsAreExplained) {
    ScriptedServer proxy({.upstream = sharedHomeserver()});
    // 2048 bytes is what the message below shows as 2.0 KB.
    proxy.on("GET", "media/(v3/)?config$", script::json(Json::object({{"m.upload.size", 2048}})));
    // The wait is rounded up: 1200 ms becomes 2 s, since trying again after 1 s would still be too
    // early.
    proxy.on(
        "POST", "/invite$",
        script::answer(Answer::json(
            Json::object({{"errcode", "M_LIMIT_EXCEEDED"}, {"error", "Slow down"}, {"retry_after_ms", 1200}}),
            429)));
    startAs(admin, "/details", proxy.url());
    const QString picture = app->profile().root.filePath("large.png");
    // The zero bytes after the image make the file larger than 2048 bytes however well the picture
    // itself compresses.
    writeFileAtomically(picture, samplePicture({300, 300}, Qt::darkCyan) + QByteArray(4096, '\0'));
    app->profile().fileDialogs->answer = {picture};
    (*app)->click("Change room picture");
    (*app)->waitFor("That file is larger than this homeserver allows (2.0 KB max).");
    // A 404 means that the room has no picture at all, so the refused file left no trace in the
    // room's state.
    EXPECT_EQ(admin.tryRequest("GET", "v3/rooms/" + room + "/state/m.room.avatar").status, 404);

    const RawUser guest = RawUser::create("guest");
    (*app)->click("Members");
    (*app)->click("Invite");
    (*app)->fill("Search or paste a @user:server ID", guest.id);
    (*app)->click(guest.id);
    (*app)->waitFor("The server is slowing you down: too many invites in a short time. Try again in 2 s.");
}

// Walks through a room with several pictures, a person with just a current one and a person with
// none.
TEST_F(Details, TheAvatarViewerShowsEarlierPicturesAndSavesWithTheirOwnExtension) {
    const QString a = admin.upload(samplePicture({64, 64}, Qt::red), "image/png");
    const QString b = admin.upload(samplePicture({64, 64}, Qt::green), "image/png");
    // The declared type differs from that of the other two, so the extension of the saved file
    // shows whose type was used.
    const QString c = admin.upload(samplePicture({64, 64}, Qt::blue), "image/webp");
    // The picture a is set twice, which tests how repeats are handled.
    for (const QString& url : {a, b, a, c})
        admin.setState(room, "m.room.avatar", Json::object({{"url", url}}));
    admin.request("PUT", "v3/profile/" + admin.id + "/avatar_url", Json::object({{"avatar_url", a}}));
    startAs(member);

    AvatarHistory& history = *app->get(avatarHistoryProvider).of(app->client(), room);
    ASSERT_TRUE(eventually([&] { return history.isDone(); }));
    QStringList urls;
    for (const PastAvatar& past : history.pictures()) urls.append(past.url.toString());
    // Newest first and without repeats. The changes ran a, b, a, c; a keeps the place of its first
    // use, which gives c, b, a and not c, a, b.
    EXPECT_EQ(urls, (QStringList{c, b, a}));

    (*app)->click("Room picture");
    (*app)->waitFor("Picture history");
    (*app)->waitFor("Current");
    (*app)->click("Save picture");
    (*app)->waitForPart("Saved to ");
    // Cuts the leading words off the notice and leaves the path, so that the file itself can be
    // looked for on disk.
    const QString saved = app->get(overlaysProvider).snack().text.mid(QString("Saved to ").size());
    EXPECT_TRUE(saved.endsWith("/Allotment.webp")) << saved.toStdString();
    EXPECT_TRUE(QFileInfo::exists(saved));
    (*app)->click(formatMediumDate(QDate::currentDate(), StringsEn));
    (*app)->click("Save picture");
    // The earlier picture was uploaded as PNG and must be saved as such, although the current one
    // is WebP. The entry is picked by today's date, since all the changes were made just now.
    ASSERT_TRUE(eventually([&] {
        return app->get(overlaysProvider).snack().text.endsWith("/Allotment.png");
    })) << "an earlier picture is saved as what it is";
    (*app)->click("Back");
    (*app)->waitUntilGone("Picture history");

    (*app)->click("Members");
    (*app)->click(admin.id);
    (*app)->click("Profile picture");
    (*app)->waitFor("No earlier pictures found");
    EXPECT_TRUE((*app)->shows("Save picture")) << "the current picture is not an earlier one";
    (*app)->click("Back");
    (*app)->waitUntilGone("Picture history");

    (*app)->click(moderator.id);
    (*app)->click("Profile picture");
    (*app)->waitFor("No earlier pictures found");
    EXPECT_FALSE((*app)->shows("Save picture")) << "there is no picture to save";
}

// Changes name, picture, history and encryption through their rows and confirms the first three in
// the server's state.
TEST_F(Details, SettingsRowsChangeTheRoomOnTheServer) {
    ScriptedServer proxy({.upstream = sharedHomeserver()});
    startAs(admin, "/details", proxy.url());
    (*app)->click("Name");
    (*app)->click("Save");
    (*app)->waitUntilGone("Room name");
    (*app)->click("Name");
    (*app)->waitFor("Room name");
    (*app)->press(Qt::CTRL | Qt::Key_A);
    (*app)->type("Garden");
    (*app)->click("Save");
    (*app)->waitFor("Name updated");
    EXPECT_EQ(state("m.room.name")["name"].toString(), "Garden");
    // The first Save was pressed without an edit and must close the dialog without a request, so
    // the single PUT belongs to "Garden".
    EXPECT_EQ(proxy.count("PUT", "/state/m.room.name"), 1) << "an unchanged name was sent";

    const QString picture = app->profile().root.filePath("plot.png");
    writeFileAtomically(picture, samplePicture({120, 120}, Qt::darkGreen));
    // Takes the place of the user's choice in the file dialog.
    app->profile().fileDialogs->answer = {picture};
    (*app)->click("Change room picture");
    (*app)->waitFor("Room picture updated");
    EXPECT_TRUE(state("m.room.avatar")["url"].toString().startsWith("mxc://"));

    (*app)->click("History");
    (*app)->click("Anyone");
    (*app)->waitFor("History: Anyone");
    // Polls the server's value, which has its own name for the choice: "Anyone" is stored as
    // "world_readable".
    ASSERT_TRUE(eventually([&] {
        return state("m.room.history_visibility")["history_visibility"].toString() == "world_readable";
    }));

    (*app)->click("Encryption");
    (*app)->click("Turn on for good");
    (*app)->waitFor("On — end-to-end encrypted");
    // Encryption can't be turned off again in a Matrix room, so the row stops reacting once it is
    // on.
    EXPECT_FALSE((*app)->waitFor("Encryption").property("interactive").toBool());
}

// The rows stay visible to someone without the right, but don't react. The invite button does
// react, to explain who may invite and which level the person has.
TEST_F(Details, AMemberWithoutTheRightSeesInertRowsAndWhyTheyMayNotInvite) {
    startAs(member);
    (*app)->waitFor("Encryption");
    EXPECT_FALSE((*app)->waitFor("Name").property("interactive").toBool());
    (*app)->click("Members");
    (*app)->waitFor("ADMINS · 1");
    (*app)->waitFor("MODERATORS · 1");
    (*app)->waitFor("MEMBERS · 1");
    (*app)->click("Invite");
    (*app)->waitFor(
        "In this room only Moderator (Power 50) and above may invite. You are Member (Power 0). An admin "
        "can give you a higher role (tap the person in the member list) or invite them.");
}

// Goes through the member list as an admin: search, invite, promote, remove. The counts in the
// group headings show the effect of each step.
TEST_F(Details, MembersAreSearchedInvitedAndModerated) {
    const RawUser guest = RawUser::create("guest");
    // The search text used below has outer blanks and capitals, neither of which may matter. A
    // group without a match loses its heading as well.
    startAs(admin, "/details/members");
    (*app)->waitFor("MEMBERS · 1");
    (*app)->fill("Search members", "  " + moderator.name.toUpper() + " ");
    (*app)->waitUntilGone("ADMINS · 1");
    (*app)->waitFor("MODERATORS · 1");
    (*app)->fill("Search members", "nobody at all");
    (*app)->waitFor("No members match");
    (*app)->fill("Search members", "");

    (*app)->click("Invite");
    (*app)->fill("Search or paste a @user:server ID", guest.id);
    (*app)->waitFor(guest.name);
    (*app)->click(guest.id);
    (*app)->waitFor("INVITED · 1");
    // The heading shows that the app counts the guest; this shows that the server really holds the
    // invitation.
    EXPECT_EQ(state("m.room.member/" + guest.id)["membership"].toString(), "invite");

    (*app)->click(member.id);
    (*app)->click("Change power level");
    (*app)->click("Moderator");
    (*app)->click("Apply");
    (*app)->waitFor("MODERATORS · 2");
    (*app)->waitUntilGone("MEMBERS · 1");

    (*app)->click(moderator.id);
    (*app)->click("Remove from room");
    (*app)->click("Remove");
    (*app)->waitFor("MODERATORS · 1");
}

// At level 50 the moderator can hand out no more than 50, so Admin is offered but disabled while
// Moderator can be chosen.
TEST_F(Details, AModeratorBansAndUnbansButCannotMakeAnAdmin) {
    startAs(moderator, "/details/members");
    (*app)->click(member.id);
    (*app)->click("Change power level");
    (*app)->waitFor("Power level for " + member.name);
    EXPECT_FALSE((*app)->find("Admin")->isEnabled());
    EXPECT_TRUE((*app)->find("Moderator")->isEnabled());
    (*app)->click("Cancel");

    (*app)->click(member.id);
    (*app)->click("Ban from room");
    (*app)->click("Ban");
    (*app)->waitFor("BANNED · 1");
    (*app)->waitUntilGone("MEMBERS · 1");

    (*app)->click(member.id);
    (*app)->click("Unban");
    (*app)->waitUntilGone("BANNED · 1");
    // Lifting a ban doesn't bring the person back: the membership goes to "leave", and they would
    // have to join again.
    EXPECT_EQ(state("m.room.member/" + member.id)["membership"].toString(), "leave");
}

// Both actions have a second step: the mention goes out when Send is pressed, and ignoring takes
// effect after the question is confirmed.
TEST_F(Details, TheMemberSheetMentionsAndIgnoresOnlyOnceAsked) {
    startAs(member, "/details/members");
    (*app)->click(moderator.id);
    (*app)->click("Mention");
    app->go("/rooms/" + room);
    (*app)->click("Send");
    ASSERT_TRUE(checkUntil([&] {
        const Json sent = admin.events(room);
        const qsizetype count = sent.view().size();
        // The count is tested first, because an empty list would make the index −1. The newest
        // event is the last one.
        return count > 0 && sent.view().at(count - 1)["content"]["body"].toString().contains(moderator.name);
    }));
    app->go("/rooms/" + room + "/details/members");

    (*app)->click(moderator.id);
    (*app)->click("Ignore user");
    (*app)->waitFor("Ignore " + moderator.name + "?");
    (*app)->click("Cancel");
    // Cancelling must leave the person as they were, so the ignore list is checked here as well as
    // after the confirmed attempt.
    EXPECT_FALSE(app->client().users().isIgnored(matrix::UserId(moderator.id)));

    (*app)->click(moderator.id);
    (*app)->click("Ignore user");
    (*app)->click("Ignore");
    (*app)->waitFor("Ignoring " + moderator.name);
    EXPECT_TRUE(app->client().users().isIgnored(matrix::UserId(moderator.id)));
}

// Switches the language while a sheet or dialog is open. The new text must appear and the old must
// be gone, so that no part keeps the strings it was built with.
TEST_F(Details, AnOpenSheetOrDialogTakesUpANewLanguageWhole) {
    startAs(admin, "/details/members");
    // Changes the locale directly in the controller, since going through the settings page would
    // close the sheet.
    const auto speak = [&](Strings strings) { app->get(localeControllerProvider).setLocale(strings); };
    (*app)->click(member.id);
    (*app)->waitFor("Change power level");
    speak(StringsDe);
    (*app)->waitFor("Rechtestufe ändern");
    EXPECT_FALSE((*app)->shows("Remove from room"));

    (*app)->click("Aus dem Raum entfernen");
    (*app)->waitFor(member.name + " entfernen?");
    // Now in the other direction and with a name inside the sentence, so the text has to be
    // composed again and not merely swapped.
    speak(StringsEn);
    (*app)->waitFor("Remove " + member.name + "?");
    EXPECT_FALSE((*app)->shows("Abbrechen"));
    (*app)->click("Cancel");

    (*app)->click(member.id);
    (*app)->click("Change power level");
    (*app)->waitFor("Power level for " + member.name);
    speak(StringsDe);
    (*app)->waitFor("Rechtestufe für " + member.name);
    (*app)->waitFor("Stufe 50");
    // The level entries are built from a number and a word, and have to follow the language like
    // the title.
    EXPECT_FALSE((*app)->shows("Level 50"));
    (*app)->click("Abbrechen");
    (*app)->waitUntilGone("Rechtestufe für " + member.name);
    // Both dialogs were cancelled, so the member must still be in the room after all the
    // switching.
    EXPECT_EQ(state("m.room.member/" + member.id)["membership"].toString(), "join");

    app->go("/rooms/" + room + "/details");
    (*app)->click("Stummschalten");
    (*app)->waitFor("Für 1 Stunde");
    // The mute sheet contains the room's name and a list of durations; both the title and the
    // entries have to change.
    speak(StringsEn);
    (*app)->waitFor("Mute Allotment");
    (*app)->waitFor("For 1 hour");
    EXPECT_FALSE((*app)->shows("Bis ich es wieder einschalte"));
}

}  // namespace
}  // namespace ostrel::test
