/*
 * Checks push rules and media through a real client, mostly by comparing its view with what the
 * server or a second client says. The push tests let Bob send a message, sync Alice once, and hold
 * her notifications against the server's unread count. The file tests send and fetch attachments
 * through the proxy, which breaks answers, counts requests or goes down to show when the cache is
 * used. The cache tests at the end need no server: they work on a temporary folder and choose the
 * files' ages themselves.
 */
#include <QBuffer>
#include <QImage>
#include <QRandomGenerator>

#include "base/files.h"
#include "matrix/account/account_data.h"
#include "matrix/matrix_test.h"
#include "matrix/media/media.h"
#include "matrix/push/push_rules.h"

namespace ostrel::matrix {
namespace {

class Push : public InRoomStepwise {
protected:
    /// Whether Bob's next message notifies Alice, which her client and her server must agree on.
    bool notifies(const Json& content) {
        // Made anew for each message and before it is sent, so it holds only what this one sets
        // off.
        const Recorder notifications(rules, &PushRules::notification);
        const int unread = room().notificationCount();
        bob.send(roomId, "m.room.message", content);
        alice.sync();
        // The server's count must rise by as many as the client announced: from 3 to 4 for one
        // notification, and not at all for none.
        EXPECT_EQ(notifications.values.size(), room().notificationCount() - unread);
        return !notifications.values.isEmpty();
    }

    // Belongs to the client that the fixture made, so a test that restarts Alice must not go on
    // using it.
    PushRules& rules = alice->pushRules();
    // The body does not contain Alice's name, so only the list of mentioned users can make this
    // notify.
    const Json mention = textContent("hey").setAt({"m.mentions", "user_ids"}, QStringList{alice.raw.id});
};

TEST_F(Push, RoomStatesDecideWhatNotifies) {
    const RoomId id(roomId);
    EXPECT_TRUE(notifies(textContent("plain")));
    EXPECT_EQ(rules.evaluate(*room().lastEvent()), (PushDecision{.notify = true, .sound = "default"}));
    // A notice is silent even where plain messages notify.
    EXPECT_FALSE(notifies(textContent("a bot's").set("msgtype", "m.notice")));

    await(rules.setRoomState(id, PushRuleState::mentionsOnly));
    EXPECT_EQ(rules.roomState(id), PushRuleState::mentionsOnly);
    EXPECT_FALSE(notifies(textContent("plain")));
    EXPECT_TRUE(notifies(mention));

    await(rules.setRoomState(id, PushRuleState::dontNotify));
    EXPECT_EQ(rules.roomState(id), PushRuleState::dontNotify);
    // Stronger than `mentionsOnly`: not even a mention gets through.
    EXPECT_FALSE(notifies(mention));

    await(rules.setRoomState(id, PushRuleState::notify));
    EXPECT_TRUE(notifies(textContent("plain")));
    // Going back to `notify` removes the room's rule instead of adding one that says the same.
    EXPECT_THAT(rules.ruleSet()->rules(PushRuleKind::room), IsEmpty());
}

TEST_F(Push, RulesAreWrittenAndReadBack) {
    // Silences plain messages in the room, so whatever notifies below does so through the content
    // rule.
    await(rules.setRoomState(RoomId(roomId), PushRuleState::mentionsOnly));
    // The ID has spaces and a letter outside ASCII, so it must be encoded in the request's path.
    // In the pattern, `?` stands for one character and `*` for any number.
    await(rules.put(PushRuleKind::content,
                    {.id = "café au lait", .actions = Json::array({"notify"}), .pattern = "caf? au*"}));
    EXPECT_TRUE(notifies(textContent("One CAFE AU lait!")));
    // The pattern has to match from the start of a word, and "decafe" only contains it. Case makes
    // no difference, as the line before shows.
    EXPECT_FALSE(notifies(textContent("decafe au lait")));

    await(rules.setActions(PushRuleKind::content, "café au lait",
                           Json::parse(R"(["notify", {"set_tweak": "highlight"}])")));
    // The new actions leave the pattern in place, and its `*` may also match nothing.
    EXPECT_TRUE(notifies(textContent("cafe au")));
    EXPECT_TRUE(rules.evaluate(*room().lastEvent()).highlight);

    await(rules.remove(PushRuleKind::content, "café au lait"));
    EXPECT_FALSE(rules.ruleSet()->find(PushRuleKind::content, "café au lait"));
    // The master rule, once enabled, silences everything, mentions included.
    await(rules.setEnabled(PushRuleKind::override, ".m.rule.master", true));
    EXPECT_FALSE(notifies(mention));
}

TEST_F(Push, ASyncAnsweredBeforeAWriteDoesNotBringBackWhatItReplaced) {
    // Looks the rule up each time, as a sync or a write may have replaced the rule set.
    const auto invites = [&] {
        return rules.ruleSet()->find(PushRuleKind::override, ".m.rule.invite_for_me");
    };
    // Goes past the client, so the client can learn of this change only by a sync.
    alice.raw.request("PUT", "v3/pushrules/global/override/.m.rule.invite_for_me/enabled",
                      Json::object({{"enabled", false}}));
    // The server answers the sync with that, but the answer arrives only after our write.
    QPointer<Exchange> held;
    std::optional<Answer> early;
    // Sends the request on but keeps the answer back, so the test decides when the client gets it.
    proxy.once("GET", "/sync", [&](Exchange& exchange) {
        held = &exchange;
        exchange.forward([&](Answer answer) { early = std::move(answer); });
    });
    Task<> syncing = alice->sync().syncOnce();
    // From here on the answer is fixed and says "disabled", whatever is written afterwards.
    ASSERT_TRUE(eventually([&] { return early.has_value(); }));

    await(rules.setEnabled(PushRuleKind::override, ".m.rule.invite_for_me", true));
    ASSERT_TRUE(invites()->enabled);
    // The client now gets old news after its own write, and the write must win.
    held->answer(*early);
    await(std::move(syncing));
    EXPECT_TRUE(eventually([&] { return invites()->enabled; }));

    // Another device's later change still comes.
    alice.raw.request("PUT", "v3/pushrules/global/override/.m.rule.invite_for_me/enabled",
                      Json::object({{"enabled", false}}));
    alice.sync();
    EXPECT_TRUE(eventually([&] { return !invites()->enabled; }));
}

TEST_F(Push, AFirstSyncNotifiesOfNothing) {
    bob.sendText(roomId, "old news");
    const Recorder notifications(rules, &PushRules::notification);
    // A change of the ignored users makes the client start over with a full sync, which the next
    // but one line of syncing relies on.
    await(alice->accountData().set(event_type::kIgnoredUsers,
                                   Json().setAt({"ignored_users", "@x:y"}, Json::object())));
    alice.sync();
    // Made after the sync that brings the new list, so its first value belongs to the sync after
    // that.
    const Recorder updates(alice->sync(), &SyncLoop::updated);
    alice.sync();
    EXPECT_TRUE(updates.values.first()->isFirstSync);
    // The one notification comes from the sync before. The full sync brings "old news" again and
    // must stay silent.
    EXPECT_EQ(notifications.values.size(), 1);
}

QByteArray noisyPng(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    // Noise hardly compresses, which keeps the file large, and the fixed seed gives the same
    // picture each time. A pixel takes four bytes, so 1200 by 300 needs 360,000 values.
    QRandomGenerator(1).fillRange(reinterpret_cast<quint32*>(image.bits()), image.sizeInBytes() / 4);
    QBuffer png;
    image.save(&png, "PNG");
    return png.data();
}

using Files = InRoomStepwise;

TEST_F(Files, APictureIsShrunkAndGetsAThumbnail) {
    const auto timeline = await(room().openTimeline());
    const Recorder echoes(room().outbox(), &Outbox::echoChanged);
    qint64 uploaded = 0;
    QObject::connect(&room().outbox(), &Outbox::uploadProgress,
                     [&](const QString&, qint64 sent, qint64) { uploaded = sent; });

    const QByteArray png = noisyPng(1200, 300);
    auto sending =
        room().outbox().sendFile({.name = "wide.png",
                                  .bytes = png,
                                  .shrinkTo = 1000,
                                  .extraContent = Json::parse(R"({"body":"Look","info":{"x":1}})")});
    // The sending is still under way, and the echo must already give back the original bytes, not
    // the shrunk ones.
    EXPECT_TRUE(await(alice->media().downloadAttachment(timeline->events().first())) == png)
        << "an echo has its file";
    const EventId id = await(std::move(sending)).value();

    // A client of its own, so nothing below can come from what Alice's client keeps.
    const MatrixUser reader(bob);
    const EventPtr event = await(reader->history().fetchEvent(RoomId(roomId), id));
    const JsonView info = event->content["info"];
    EXPECT_EQ(event->messageType(), "m.image");
    EXPECT_EQ(event->body(), "Look");
    // The extra `info` is merged with the measured values and does not replace them.
    EXPECT_EQ(info["x"].toInt(), 1);
    EXPECT_EQ(info["w"].toInt(), 1000);
    // The size must be that of the file that travelled, as last reported by the progress, and not
    // that of the original.
    EXPECT_EQ(info["size"].toInt(), uploaded);
    EXPECT_TRUE(std::ranges::count(echoes.values, UploadStage::uploading, &Event::uploadStage));

    Media& media = reader->media();
    // 1200 by 300 shrunk to a width of 1000 keeps its 4:1 shape, hence 250; the thumbnail likewise
    // has 800 by 200.
    EXPECT_EQ(QImage::fromData(await(media.downloadAttachment(event))).size(), QSize(1000, 250));
    EXPECT_EQ(QImage::fromData(await(media.downloadAttachment(event, AttachmentPart::thumbnail))).size(),
              QSize(800, 200));
    // Without further options the thumbnail is a square, though the picture is not.
    EXPECT_EQ(QImage::fromData(await(media.thumbnail(Attachment::of(event->content)->mxc, {}))).size(),
              QSize(96, 96));
}

TEST_F(Files, DownloadsAreAuthenticatedAndCachedButNeverInPart) {
    const QByteArray bytes(100'000, 'b');
    const QUrl mxc(bob.upload(bytes, "text/plain"));
    // Breaks off after 10 of the 100,000 bytes. Had these been cached, the next download would
    // return them as the whole file.
    proxy.once("GET", "/download/", script::cut({.body = bytes}, 10));
    EXPECT_THROW(await(alice->media().download(mxc)), HttpError);

    qint64 received = 0;
    EXPECT_TRUE(await(alice->media().download(
                    mxc, {.onProgress = [&](qint64 done, qint64) { received = done; }})) == bytes);
    EXPECT_EQ(received, bytes.size());
    EXPECT_EQ(proxy.requests("GET", "/client/v1/media/download/").last().target,
              await(alice->media().downloadUrl(mxc)).path().toUtf8());

    // With the proxy down and a new client, only a copy on disk can still supply the bytes.
    proxy.goDown();
    alice.restart();
    EXPECT_TRUE(await(alice->media().download(mxc)) == bytes);
}

TEST_F(Files, ADownloadWithABoundFailsPastItWhetherFetchedOrCached) {
    const QByteArray bytes(100'000, 'b');
    const QUrl mxc(bob.upload(bytes, "text/plain"));
    const auto failureWithin = [&](qint64 bound) {
        return failureOf<HttpError>(alice->media().download(mxc, {.maxBytes = bound})).kind();
    };
    EXPECT_EQ(failureWithin(bytes.size() - 1), HttpError::Kind::tooLarge);
    // The bound is inclusive: exactly 100,000 bytes pass, 99,999 do not.
    EXPECT_TRUE(await(alice->media().download(mxc, {.maxBytes = bytes.size()})) == bytes);
    EXPECT_EQ(failureWithin(bytes.size() - 1), HttpError::Kind::tooLarge) << "from the cache";
    // The refused and the full download each asked the server; the third call was refused from the
    // cache without a request.
    EXPECT_EQ(proxy.count("GET", "/download/"), 2);
}

TEST_F(Files, AFileAboveTheLimitIsRefusedBeforeItTravels) {
    // The server allows 5 bytes and the file has 6, so the client must ask for the limit and
    // refuse before it uploads.
    proxy.on("GET", "/media/config", script::json(Json::object({{"m.upload.size", 5}})));
    EXPECT_EQ(
        failureOf<FileTooBigError>(room().outbox().sendFile({.name = "a.bin", .bytes = "123456"})).limit(),
        5);
    EXPECT_EQ(proxy.count("POST", "/upload"), 0);
}

TEST(CachedMedia, GoesAfterThirtyDaysAndIsNeverLarge) {
    const QTemporaryDir folder;
    const MediaCache cache(folder.path());
    const QDateTime now = QDateTime::currentDateTime();
    // Taken as a path, this key would lead out of the folder. The sweep of the folder below finds
    // the entry, so it stays inside.
    cache.write("../small", "x");
    cache.write("large", QByteArray(MediaCache::kMaxFileSize + 1, 'x'));
    // Lies in a subfolder, which the sweep must leave alone however old the file gets.
    writeFileAtomically(ensureFolder(folder.filePath("sub")) + "/kept", "x");
    EXPECT_FALSE(cache.read("large"));

    // The present is passed in, so the files age without waiting: at 29 days they stay, at 31 they
    // go.
    deleteOldMediaFiles(folder.path(), now.addDays(29));
    EXPECT_EQ(cache.read("../small"), "x");
    deleteOldMediaFiles(folder.path(), now.addDays(31));
    EXPECT_FALSE(cache.read("../small"));
    EXPECT_TRUE(QFile::exists(folder.filePath("sub/kept")));
}

TEST(CachedMedia, WhatWasUsedLeastLatelyGoesFirstWhenTheWholeIsTooLarge) {
    const QTemporaryDir folder;
    const MediaCache cache(folder.path());
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const auto& [key, daysAgo] : {std::pair<QString, int>("read", 3), {"older", 2}, {"newer", 1}}) {
        cache.write(key, QByteArray(10, 'x'));
        // Finds the file just written as the newest one, since the key does not tell its name.
        // This works because the earlier files have already been dated back.
        QFile file(folder.filePath(QDir(folder.path()).entryList(QDir::Files, QDir::Time).first()));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        for (const auto time : {QFileDevice::FileModificationTime, QFileDevice::FileAccessTime})
            ASSERT_TRUE(file.setFileTime(now.addDays(-daysAgo), time));
    }
    // Written first, but by this reading the one used last, so "older" becomes the first to go.
    EXPECT_TRUE(cache.read("read"));

    // Three files of 10 bytes make exactly 30, which is still within the limit.
    deleteLeastUsedMediaFiles(folder.path(), 30);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 3);
    // One byte less forces a file out, and removing "older" brings the total to 20, so the other
    // two stay.
    deleteLeastUsedMediaFiles(folder.path(), 29);
    EXPECT_FALSE(cache.read("older"));
    EXPECT_TRUE(cache.read("read"));
    EXPECT_TRUE(cache.read("newer"));
}

}  // namespace
}  // namespace ostrel::matrix
