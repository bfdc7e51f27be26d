/*
 * Drives the chat window in an encrypted room that its user shares with a second, independent
 * client. That client sends the messages, and the test finds them by their visible text and clicks
 * on them. Outcomes are read where they arrive: in the window, the clipboard, the launcher, the
 * downloads folder or on the homeserver. The window's traffic passes through a proxy, so a test
 * can have a single request refused and look for the error.
 */
#include "base/files.h"
#include "features/chat/base/chat_controller.h"
#include "features/chat/media/audio_controller.h"
#include "message_window.h"
#include "platform/clipboard.h"
#include "support/peer.h"
#include "support/sample_media.h"
#include "support/scripted_server.h"

namespace ostrel::test {
namespace {

// A base class rather than a member, because bases are constructed in order and the window's
// constructor already needs the proxy's address. For the same reason it has to stand before
// MessageWindow in the list of bases, and it outlives the window.
struct Proxied {
    ScriptedServer proxy{{.upstream = sharedHomeserver()}};
};

/// An encrypted room that is open in the window, shared with the independent client.
class EncryptedRoom : protected Proxied, public MessageWindow {
protected:
    EncryptedRoom() : MessageWindow({.via = proxy.url()}) {}

    void SetUp() override {
        start();
        peer.join(room);
        app.openRoom(room);
        // This has to come before the first message: in an encrypted room a message can be read
        // only on devices that were given its key, and the sender must know a device to give it
        // one.
        peer.knowDevice(app.user, app.client().deviceId());
    }

    QString send(const Json& content) { return peer.send(room, "m.room.message", content); }

    Json attachment(const QString& type, const QString& name, const QByteArray& bytes,
                    Json info = Json::object()) {
        const Json file =
            peer.call("uploadEncrypted", Json::object({{"base64", QString::fromLatin1(bytes.toBase64())}}));
        // The size is set last and taken from the bytes, so it replaces one given in info. The
        // content is returned unsent, which lets a caller still change it, as the sticker does
        // when it removes the msgtype.
        return messageOf(type, name).set("file", file).set("info", info.set("size", bytes.size()));
    }

    QString clipboard() { return app.get(clipboardProvider).text(); }
    void refuse(const QString& path) { proxy.once("*", path, script::matrixError(403, "M_FORBIDDEN")); }

    const RawUser other = RawUser::create("robin");
    Peer peer{other};
    const QString room = app.user.createEncryptedRoom({other.id});
};

TEST_F(EncryptedRoom, TextsCardsAndPlaceholdersAreShown) {
    const std::pair<Json, QString> kinds[] = {
        {messageOf("m.text", "<b>as typed</b>"), "<b>as typed</b>"},
        {htmlMessage("<h1>Plan</h1><ul><li><b>dig</b></li></ul>"), "Plan\ndig"},
        {messageOf("m.emote", "waves"), "waves"},
        {messageOf("m.notice", "Build passed"), "Build passed"},
        {messageOf("m.text", " 🌻 "), "🌻"},
        {messageOf("m.text", "https://media1.giphy.com/a.gif"), "External GIF – tap to load"},
        {messageOf("m.audio", "Voice").set("org.matrix.msc3245.voice", Json::object()), "Voice message"},
        {messageOf("m.location", "Here").set("geo_uri", "geo:52.5,13"), "52.50000, 13.00000"},
    };
    for (const auto& [content, shown] : kinds) {
        // Each row is awaited before the next is sent, so a failure points to one kind of message.
        send(content);
        app->waitFor(shown);
    }
    // The microphone button is called "Voice message" too; one without a sound must not offer to play.
    EXPECT_FALSE(app->shows("Play voice message"));
    app->click("Open in maps");
    EXPECT_EQ(app.profile().launcher->urls, QList{QUrl("geo:52.5,13.0?q=52.5,13.0")});

    peer.send(room, "m.poll.start", Json::parse(R"({"m.poll.start": {"question": {"m.text": "Tea?"},
                                                    "answers": [{"id": "y", "m.text": "Gladly"}]}})"));
    app->waitForPart("Gladly");
    // Sent as it stands by the raw user, without the encrypting client. It names a session whose
    // key nobody has shared, so the window can only show the placeholder and offer to ask for the
    // key.
    other.send(room, "m.room.encrypted",
               Json::parse(R"({"algorithm": "m.megolm.v1.aes-sha2", "session_id": "none",
                                                        "sender_key": "k", "device_id": "D", "ciphertext": "AwgA"})"));
    app->waitFor("Unable to decrypt");
    app->waitFor("Request key");
}

TEST_F(EncryptedRoom, LinksSpoilersAndCodeAnswerToClicks) {
    send(
        htmlMessage("<a href='https://example.org/a'>safe</a> <a href='file:///etc/passwd'>local</a> "
                    "<a href='mailto:ann@example.org'>mail</a> <a>bare</a> "
                    "<span data-mx-spoiler>butler</span><pre>ls -l\n</pre>"));
    // Every anchor is a link, whatever its scheme and with or without an address.
    for (const QString& link : QStringList{"safe", "local", "mail", "bare"}) app->click(link);
    EXPECT_EQ(app.profile().launcher->urls,
              (QList{QUrl("https://example.org/a"), QUrl("mailto:ann@example.org")}))
        << "a local file never opens";
    // The spoiler's word is missing from the text until it is revealed, which leaves just the
    // space before the line break. The code block has lost its final line break, and the copied
    // text below has none either.
    EXPECT_TRUE(app->shows("safe local mail bare \nls -l"));
    app->click("Spoiler, tap to reveal");
    app->waitFor("safe local mail bare butler\nls -l");
    app->click("Copy code");
    EXPECT_EQ(clipboard(), "ls -l");
}

TEST_F(EncryptedRoom, PicturesShowAndMoveAndASavedFileIsWhatWasSent) {
    peer.send(room, "m.sticker",
              attachment("", "Green", samplePicture({64, 64}, Qt::green)).remove("msgtype"));
    EXPECT_TRUE(turns("Green", Qt::green));
    send(attachment("m.image", "blink.gif", sampleGif(), Json::object({{"mimetype", "image/gif"}})));
    // Red, then blue, then red again is awaited in this order, so the animation must have come
    // round to its first colour once more.
    EXPECT_TRUE(turns("blink.gif", Qt::red) && turns("blink.gif", Qt::blue) && turns("blink.gif", Qt::red));

    const QByteArray photo = samplePicture({400, 400}, Qt::magenta);
    send(attachment("m.image", "photo.png", photo));
    EXPECT_TRUE(turns("photo.png", Qt::magenta));
    app->click("photo.png");
    EXPECT_TRUE(eventually([&] { return isAt({300, 300}, Qt::magenta); }));
    app->click("Save");
    app->waitForPart("Saved to ");
    EXPECT_EQ(readFile(app.profile().folders.downloads + "/photo.png"), photo);
    app->clickAt({100, 300});
    app->waitUntilGone("Save");
    // The snack now stands above the composer, over the newest message, until its time is up.
    ASSERT_TRUE(eventually([&] { return !app->showsPart("Saved to "); }));

    // The length is given because the data starts with a zero byte, at which a plain C string
    // would end.
    const QByteArray document("\0\1 secret \xff", 11);
    send(attachment("m.file", "../what?.txt", document));
    app->click("Save file");
    app->waitForPart("what_.txt");
    EXPECT_EQ(readFile(app.profile().folders.downloads + "/what_.txt"), document);
}

TEST_F(EncryptedRoom, VideoSoundAndClipPlay) {
    const QByteArray video = sampleVideo();
    // The event claims 75,000 milliseconds, shown as 1:15 before anything plays. The file itself
    // lasts ten seconds, and the opened player shows that length instead.
    send(attachment("m.video", "film.mp4", video, Json::object({{"duration", 75'000}})));
    app->waitFor("1:15");
    app->click("film.mp4");
    EXPECT_TRUE(eventually([&] { return isAt({640, 360}, Qt::red); }));
    app->click("Pause");
    // The click lands right of the middle of the ten-second bar, at about seven seconds, where the
    // sample is blue.
    app->clickAt(app->centreOf("Position") + QPoint(250, 0));
    EXPECT_TRUE(eventually([&] { return isAt({640, 360}, Qt::blue); }));
    app->waitForPart("0:07 / 0:10");
    app->press(Qt::Key_Escape);
    app->waitUntilGone("Position");

    send(attachment("m.audio", "tone.ogg", sampleSound()));
    app->click("Play");
    // The player is reached through the button's parent, so that the test can seek to an exact
    // time. While paused, 8500 milliseconds read as 0:08: the seconds are cut, not rounded.
    MediaPlayer& sound = *app->waitFor("Pause").parentItem()->findChild<AudioController*>()->player();
    EXPECT_TRUE(eventually([&] { return sound.position() > 100ms; }));
    app->click("Pause");
    sound.seek(8500ms);
    app->waitFor("0:08 / 0:10");

    send(attachment("m.video", "loop.mp4", video, Json::object({{"fi.mau.gif", true}})));
    EXPECT_TRUE(turns("GIF", Qt::red));
}

TEST_F(EncryptedRoom, ActionsCopyShowAndStartIntents) {
    const QString id = send(messageOf("m.text", "See www.example.org now"));
    const QString text = "See www.example.org now";
    const auto chat = holdChat(app.scope(), matrix::RoomId(room));
    // Only the end of the clipboard is compared, since a message link carries an address in front
    // of the event id. The id's leading $ is left out for that check, as a link may write it in
    // escaped form.
    const auto copies = [&](const QString& action, const QString& expected) {
        choose(text, action);
        return eventually([&] { return clipboard().endsWith(expected); });
    };
    EXPECT_TRUE(copies("Copy text", text));
    EXPECT_TRUE(copies("Copy link", "https://www.example.org"));
    EXPECT_TRUE(copies("Copy message link", id.mid(1)));

    choose(text, "View source");
    app->click("Copy");
    EXPECT_EQ(Json::parse(clipboard().toUtf8())["event_id"].toString(), id);
    app->waitUntilGone("Message source");
    choose(text, "Details");
    app->waitFor("Received from the server");
    app->press(Qt::Key_Escape);
    app->waitUntilGone("Message details");

    chat->setSearchQuery("example");
    choose(text, "Show in chat");
    EXPECT_TRUE(eventually([&] { return !chat->isSearching(); }));

    app->click(text, Qt::RightButton);
    app->click("Add reaction");
    app->click("Smileys and people");
    app->click("😀");
    EXPECT_TRUE(eventually([&] { return app.user.events(room, "m.reaction").view().size() == 1; }));
    app->waitUntilGone("View source");

    app->resize({899, 720});
    choose(text, "Reply");
    EXPECT_TRUE(eventually([&] { return chat->replyToEventId().toString() == id; }));
}

TEST_F(EncryptedRoom, ActionsReachTheServerOrShowTheirError) {
    const QString target = app.user.createRoom(Json::object({{"name", "Archive"}}));
    app.room(target);
    const QString id = send(messageOf("m.text", "Draft"));
    // The edit is a second event that points to the first. The window shows the text from
    // m.new_content, not the starred one, yet pinning and deleting must go to the id of the
    // original, which the checks at the end compare.
    send(messageOf("m.text", "* Final")
             .set("m.new_content", messageOf("m.text", "Final"))
             .set("m.relates_to", Json::object({{"rel_type", "m.replace"}, {"event_id", id}})));
    const auto count = [&](const QString& type) { return app.user.events(room, type).view().size(); };

    choose("Final", "👍");
    EXPECT_TRUE(eventually([&] { return count("m.reaction") == 1; }));
    app->click("👍");
    app->waitUntilGone("👍");
    app->doubleClick("Final");
    app->waitFor("\u2764\uFE0F");

    // Each action is refused in the first round and let through in the second. A refusal holds for
    // one request only, and a failed action must leave the message usable for the next one.
    // Deleting comes last, because after it succeeds the text "Final" is no longer there to
    // choose.
    for (const bool isRefused : {true, false}) {
        if (isRefused) refuse("/state/m.room.pinned_events");
        choose("Final", "Pin");
        app->waitForPart(isRefused ? QString("Could not update pinned messages: ") : QString("Pinned"));

        if (isRefused) refuse("/report/");
        choose("Final", "Report");
        app->fill("Reason", " spam ");
        app->click("Report");
        app->waitForPart(isRefused ? QString("Could not report: ") : QString("Reported to your homeserver"));
        app->waitUntilGone("Report message");

        // The path includes the target room, so only sending into that room is refused.
        if (isRefused) refuse(target + "/send/");
        choose("Final", "Forward");
        app->fill("Search chats", " ARCH ");
        app->click("Archive");
        app->waitForPart(isRefused ? QString("Could not forward: ") : QString("Forwarded"));
        app->waitUntilGone("Forward to");

        if (isRefused) refuse("/redact/");
        choose("Final", "Delete");
        app->fill("Reason (optional)", "done");
        app->press(Qt::Key_Return);
        app->waitForPart(isRefused ? QString("Could not delete: ") : QString("Message deleted"));
        app->waitUntilGone("Delete message?");
    }
    const Json pinned = app.user.request("GET", "v3/rooms/" + room + "/state/m.room.pinned_events");
    EXPECT_EQ(pinned["pinned"].toStringList(), QStringList{id});
    // The reason was typed with spaces around it and arrives without them.
    EXPECT_EQ(proxy.requests("POST", "/report/").last().json(),
              Json::object({{"reason", "spam"}, {"score", -100}}));
    // The target room is not encrypted, so the server's copy can be compared directly. It holds
    // the edited text as a plain message, with neither the star nor the relation to the original.
    EXPECT_EQ(Json(app.user.events(target).view().at(0)["content"]), messageOf("m.text", "Final"));
    EXPECT_TRUE(eventually([&] {
        return app.user.event(room, id)["unsigned"]["redacted_because"]["content"]["reason"].toString() ==
               u"done";
    }));

    // A deleted message stays pinned until this step and can still be unpinned from its
    // placeholder.
    choose("Message deleted", "Unpin");
    app->waitFor("Unpinned");
    EXPECT_EQ(app.user.request("GET", "v3/rooms/" + room + "/state/m.room.pinned_events")["pinned"].size(),
              0);
}

}  // namespace
}  // namespace ostrel::test
