/*
 * Checks the rules behind notifications as plain functions, without a running application or
 * server: grouping a chat's messages, storing the groups as JSON, cutting them as messages are
 * read, handing out ids and decoding click targets. The helpers tie an event's id to its time, so
 * "$20" is the event of time 20 and the expected values can be read off the numbers.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/notifications/chat_notification.h"
#include "core/notifications/notification_ids.h"
#include "core/notifications/notification_target.h"
#include "platform/preference_store.h"

namespace ostrel::test {
namespace {

using matrix::EventId;
using matrix::RoomId;

EventId at(int time) {
    return EventId(QString("$%1").arg(time));
}

ChatNotification groupOf(std::initializer_list<int> times) {
    ChatNotification group{.id = 5, .key = RoomId("!r")};
    for (const int time : times) group.add({.eventId = at(time), .text = "secret", .timestamp = time});
    return group;
}

TEST(ChatNotification, KeepsTheSixNewestLinesAndCountsAll) {
    // Nine messages give a count of 8, because the second 80 is a duplicate. The late 10 is
    // counted too, but gets no line, being older than the six that are kept.
    const ChatNotification group = groupOf({20, 30, 70, 40, 50, 60, 80, 80, 10});
    EXPECT_EQ(group.lines, groupOf({30, 40, 50, 60, 70, 80}).lines);
    EXPECT_EQ(group.count, 8);
    EXPECT_EQ(group.newestEvent, at(80));
}

TEST(ChatNotification, IsStoredWithoutItsLines) {
    const QString stored = encodeChatNotifications({{RoomId("!r"), groupOf({10, 20})}});
    EXPECT_EQ(stored, R"({"!r":{"id":5,"c":2,"t":20,"e":"$20"}})");
    const ChatNotification restored = decodeChatNotifications(stored).first();
    // A restored group has no lines to cut, so a read time of 99 keeps it although its newest
    // message is from 20. Reading the stored newest event cancels it.
    EXPECT_EQ(readOutcome(restored, {{at(10)}, 99}), ReadOutcome::keep);
    EXPECT_EQ(readOutcome(restored, {{at(20)}}), ReadOutcome::cancel);

    // Just !b survives: an id has to be a number and an entry an object, while the other fields
    // may be absent.
    EXPECT_EQ(decodeChatNotifications(R"({"!a":{"id":"5"},"!b":{"id":5},"!c":7})").size(), 1);
    EXPECT_TRUE(decodeChatNotifications("[{").isEmpty());
}

TEST(ChatNotification, ReadingCutsItsOldestLines) {
    // Each read state holds the events read and a time read up to. Time 99 still leaves the newest
    // of the three lines; a receipt on $30 itself, or .all, cancels the group.
    const std::tuple<ReadState, qsizetype, ReadOutcome> cases[] = {
        {{{at(5)}, 5}, 0, ReadOutcome::keep}, {{{}, 99}, 2, ReadOutcome::prune},
        {{{at(10)}}, 1, ReadOutcome::prune},  {{{at(20), at(10)}, 25}, 2, ReadOutcome::prune},
        {{{at(30)}}, 3, ReadOutcome::cancel}, {{.all = true}, 0, ReadOutcome::cancel}};
    for (const auto& [read, cut, outcome] : cases) {
        EXPECT_EQ(readCut(groupOf({10, 20, 30}), read), cut);
        EXPECT_EQ(readOutcome(groupOf({10, 20, 30}), read), outcome);
    }
    // Exactly one day, 24 × 3600 × 1000 ms, is not yet stale; one millisecond more is.
    EXPECT_FALSE(isStaleNotification(0, QDateTime::fromMSecsSinceEpoch(86'400'000)));
    EXPECT_TRUE(isStaleNotification(0, QDateTime::fromMSecsSinceEpoch(86'400'001)));
}

TEST(NotificationIds, AreStableAndNeverShared) {
    EXPECT_EQ(stableHash31("abc"), 440920331);
    QMap<QString, int> ids{{"one", 440920331}, {"two", 440920332}};
    // The hash of "abc" and the number after it are taken, so the search moves on to the next. The
    // result is recorded in ids, which is why it stays the same once the first number is free
    // again.
    EXPECT_EQ(assignNotificationId("abc", ids), 440920333);
    ids.remove("one");
    EXPECT_EQ(assignNotificationId("abc", ids), 440920333);

    const QTemporaryDir folder;
    const auto preferences = PreferenceStore::open(folder.filePath("preferences.json"));
    // A stored value that is no JSON object is replaced rather than causing a failure.
    preferences->setString("ostrel.notifications.chatIds", "[]");
    const int id = chatNotificationId(*preferences, "ostrel", RoomId("!r"));
    EXPECT_EQ(preferences->getString("ostrel.notifications.chatIds"),
              QString(R"({"ostrel\u0000!r":%1})").arg(id));
    EXPECT_NE(chatNotificationId(*preferences, "ostrel_1", RoomId("!r")), id);
}

TEST(NotificationTarget, DecodesOnlyItsOwnForm) {
    const NotificationTarget room{"ostrel", RoomId("!r")};
    const NotificationTarget event{"ostrel", RoomId("!r"), at(1)};
    EXPECT_EQ(room.encode(), R"({"account":"ostrel","room":"!r"})");
    EXPECT_EQ(NotificationTarget::decode(event.encode()), event);
    // An event that is not a string is dropped, and the target falls back to the room.
    EXPECT_EQ(NotificationTarget::decode(R"({"account":"ostrel","room":"!r","event":1})"), room);
    for (const QString& payload : QStringList{"", "[]", R"({"account":"ostrel"})"})
        EXPECT_EQ(NotificationTarget::decode(payload), std::nullopt);
}

}  // namespace
}  // namespace ostrel::test
