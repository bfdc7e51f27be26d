/*
 * Runs room exports against a test homeserver and reads back what they give. One test pages a long
 * history through loadRoomMessagesForExport; the fixture's tests hand staged rooms to
 * writeAllRoomsExport and check its result, its progress calls and the files left in a temporary
 * folder. A staged room is filled first, then deliver() yields the matrix::Room that goes into the
 * request. A fixed clock makes the file names predictable, and a stop token ends either kind of
 * export with Cancelled.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "base/files.h"
#include "core/export/room_export.h"
#include "matrix/client.h"
#include "matrix/rooms/room.h"
#include "support/await.h"
#include "support/fake_clock.h"
#include "support/homeserver.h"
#include "support/matrix_user.h"
#include "window/staged_room.h"

namespace ostrel::test {
namespace {

// Changes of state are dropped here, so that a test can compare the texts of a chat without
// placing joins and renames among them.
QStringList bodiesOf(const QList<ExportMessage>& messages) {
    QStringList bodies;
    for (const ExportMessage& message : messages) {
        if (message.type == "m.room.message") bodies.append(message.body);
    }
    return bodies;
}

// Counts down with both ends included, to match the newest-first order of an export: numbered(259,
// 30) gives 230 texts.
QStringList numbered(int from, int down_to) {
    QStringList texts;
    for (int i = from; i >= down_to; --i) texts.append("Message " + QString::number(i));
    return texts;
}

TEST(RoomHistoryExport, PagesTheServerBackToTheStartOrTheLimit) {
    // Sent before the client's first sync, so that most of them lie behind a gap in its store; and to a
    // homeserver of its own, since behind all that the other tests ask of the shared one they take minutes.
    const PrivateHomeserver homeserver;
    const RawUser raw = RawUser::create("user", homeserver.url());
    const QString room = raw.createRoom(Json::object({{"name", "Long"}}));
    for (int i = 0; i < 260; ++i) raw.sendText(room, "Message " + QString::number(i));
    const MatrixUser user(raw);
    matrix::Room& joined = user.room(room);

    const QList<ExportMessage> all = await(loadRoomMessagesForExport(joined, StringsEn, {}));
    EXPECT_EQ(bodiesOf(all), numbered(259, 0));
    // The whole history, newest first, its changes of state as the chat shows them, and what the chat does
    // not show, such as the room's creation, left out.
    ASSERT_FALSE(all.isEmpty());
    EXPECT_EQ(all.last().type, "m.room.member");
    EXPECT_EQ(all.last().body, raw.name + " joined");
    EXPECT_TRUE(std::ranges::none_of(all, [](const ExportMessage& entry) {
        return entry.type == "m.room.create" || entry.type == "m.room.join_rules" ||
               entry.body == "Unsupported event";
    }));
    EXPECT_TRUE(std::ranges::any_of(
        all, [&](const ExportMessage& entry) { return entry.body == raw.name + " changed the room name"; }));

    // The limit counts from the newest entry, so of 260 messages the oldest 30, Message 0 to
    // Message 29, are left out. The size is checked apart from the bodies, since bodiesOf would
    // hide a change of state that took up a place.
    const QList<ExportMessage> newest = await(loadRoomMessagesForExport(joined, StringsEn, {}, 230));
    EXPECT_EQ(newest.size(), 230);
    EXPECT_EQ(bodiesOf(newest), numbered(259, 30));

    // The stop is requested before the call, so the outcome does not depend on how fast the pages
    // arrive.
    std::stop_source stop;
    stop.request_stop();
    EXPECT_THROW(await(loadRoomMessagesForExport(joined, StringsEn, stop.get_token())), Cancelled);
}

class AllRoomsExportTest : public testing::Test {
protected:
    // The chats folder is not made here, so the export has to create it. The request points to the
    // fixture's clock and holds the rooms by QPointer, which turns null if a room is destroyed; it
    // owns neither.
    AllRoomsExport request(QList<matrix::Room*> rooms) {
        AllRoomsExport request{.formats = {ExportFormat::json, ExportFormat::csv},
                               .folder = folder.filePath("chats"),
                               .clock = &clock,
                               .strings = StringsEn};
        for (matrix::Room* room : rooms) request.rooms.append(QPointer<matrix::Room>(room));
        return request;
    }

    QStringList folders() const {
        return QDir(folder.filePath("chats")).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    }

    MatrixUser user;
    FakeClock clock{QDateTime({2026, 3, 10}, {14, 3})};
    QTemporaryDir folder;
    QList<std::pair<int, int>> progress;
    // Held in a std::function, so that a test can put another callback in its place before the
    // export starts.
    std::function<void(int, int)> onProgress = [this](int done, int total) {
        progress.append({done, total});
    };
};

TEST_F(AllRoomsExportTest, ARoomOfTwelveThousandEventsGivesItsNewestFiveThousand) {
    StagedRoom staged(user.client(), "Busy");
    staged.sayMany(12000);
    matrix::Room& room = staged.deliver();

    const AllRoomsExportResult result = await(writeAllRoomsExport(request({&room}), onProgress));
    EXPECT_EQ(result, (AllRoomsExportResult{1, kFullExportEvents, folder.filePath("chats")}));
    EXPECT_EQ(progress, (QList<std::pair<int, int>>{{1, 1}}));

    const QString json = folder.filePath("chats/Busy/Busy 2026-03-10 1403.json");
    const Json document = Json::parse(readFile(json));
    EXPECT_EQ(document["messageCount"].toInt(), kFullExportEvents);
    const JsonView messages = document["messages"];
    // Newest first, index i holds Message 11999 - i. With the limit at 5000 the last index is
    // 4999, which is Message 7000.
    EXPECT_EQ(messages.at(0)["body"].toString(), "Message 11999");
    EXPECT_EQ(messages.at(kFullExportEvents - 1)["body"].toString(), "Message 7000");
    EXPECT_TRUE(QFileInfo::exists(folder.filePath("chats/Busy/Busy 2026-03-10 1403.csv")));
}

TEST_F(AllRoomsExportTest, EachRoomHasASafeSubfolderAndSpacesOnlyAdvanceTheProgress) {
    QList<matrix::Room*> rooms;
    // A list leaves its elements where they are as it grows, so references from emplace_back stay
    // valid.
    std::list<StagedRoom> staged;
    for (const QString& name : {QStringLiteral(".."), QStringLiteral("CON"), QStringLiteral("a\u0007b"),
                                QStringLiteral("Garden"), QStringLiteral("Garden")}) {
        staged.emplace_back(user.client(), name).say(StagedRoom::kAnn, "Hello " + name);
    }
    StagedRoom& space = staged.emplace_back(user.client(), "Club");
    space.setState(StagedRoom::kAnn, "m.room.create", Json::object({{"type", "m.space"}}));
    for (StagedRoom& room : staged) rooms.append(&room.deliver());
    // Moves the space from the end to the third place, so that rooms still follow it. It must
    // count as a step, {3, 6}, without ending the export or adding to roomCount.
    rooms.move(rooms.size() - 1, 2);

    const AllRoomsExportResult result = await(writeAllRoomsExport(request(rooms), onProgress));
    EXPECT_EQ(result.roomCount, 5);
    EXPECT_EQ(progress, (QList<std::pair<int, int>>{{1, 6}, {2, 6}, {3, 6}, {4, 6}, {5, 6}, {6, 6}}));
    EXPECT_EQ(folders(), (QStringList{"Garden", "_CON", "a_b", "chat"})) << "no space, nothing outside";
    // Both Garden rooms share a folder and a minute, so the second one's files take (1). They sort
    // first because a blank comes before a dot.
    EXPECT_EQ(QDir(folder.filePath("chats/Garden")).entryList(QDir::Files, QDir::Name),
              (QStringList{"Garden 2026-03-10 1403 (1).csv", "Garden 2026-03-10 1403 (1).json",
                           "Garden 2026-03-10 1403.csv", "Garden 2026-03-10 1403.json"}));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"chats"});
}

TEST_F(AllRoomsExportTest, AStopEndsItBetweenRooms) {
    StagedRoom first(user.client(), "First");
    StagedRoom second(user.client(), "Second");
    QList<matrix::Room*> rooms{&first.deliver(), &second.deliver()};
    std::stop_source stop;
    AllRoomsExport plan = request(rooms);
    plan.stop = stop.get_token();
    // Called once First is written, so the stop is noticed before Second gets a folder, and what
    // First wrote stays.
    onProgress = [&](int, int) { stop.request_stop(); };
    EXPECT_THROW(await(writeAllRoomsExport(plan, onProgress)), Cancelled);
    EXPECT_EQ(folders(), QStringList{"First"});
}

}  // namespace
}  // namespace ostrel::test
