/*
 * Checks the code that turns facts about rooms into what the room list shows: the order of
 * sections and rooms, the tree of spaces, and the card about catching up. It runs without app or
 * server: account() builds the rooms by hand, and listOf() flattens a finished list into one
 * string, so a single comparison covers headings, members and order. The texts are compared in
 * English.
 */
#include <gmock/gmock.h>

#include "core/matrix/catch_up.h"
#include "features/rooms/cards/status_cards.h"
#include "features/rooms/model/room_sections.h"
#include "features/rooms/model/spaces.h"

namespace ostrel::test {
namespace {

using matrix::Membership;
using matrix::RoomId;

/// Rooms whose ids are their names, the most recently active first.
QHash<RoomId, RoomFactsPtr> account(std::vector<RoomFacts> rooms) {
    QHash<RoomId, RoomFactsPtr> byId;
    // The hash has no order, so the order of the input has to live in the activity times: the
    // first room gets -1, the second -2 and so on. Names must differ, because a second room with
    // the same name would replace the first.
    for (qint64 age = 0; RoomFacts & room : rooms) {
        room.chat.roomId = RoomId(room.chat.name);
        room.chat.lastActivity = --age;
        room.sortName = room.chat.name.toLower();
        byId.insert(room.id(), std::make_shared<RoomFacts>(room));
    }
    return byId;
}

QString listOf(const QHash<RoomId, RoomFactsPtr>& rooms, const ListRules& rules) {
    QStringList names;
    // A line without a room is a heading and is written in brackets.
    for (const ListLine& line : buildRoomSections(rooms, rules))
        names.append(line.room ? line.room->chat.name : '[' + sectionTitle(line.section, StringsEn) + ']');
    return names.join(' ');
}

TEST(RoomSections, EachFilterShowsItsRooms) {
    const auto rooms = account({
        {.chat = {.name = "plain"}},
        {.chat = {.name = "direct", .isDirect = true}, .unreadCount = 2},
        {.chat = {.name = "star", .isFavourite = true}},
        {.chat = {.name = "old", .isFavourite = true}, .isArchived = true, .unreadCount = 1},
        {.chat = {.name = "signal"}, .network = BridgeNetwork::signal},
        {.chat = {.name = "ghost"}},
        {.chat = {.name = "left"}, .membership = Membership::leave},
        {.chat = {.name = "space", .isSpace = true}},
        {.chat = {.name = "invite"}, .membership = Membership::invite},
    });
    // The invite section is added in front of each expectation below, hence the leading spaces and
    // the empty text for a filter without rooms. "old" is a favourite and unread, but being
    // archived keeps it out of both filters.
    const std::pair<ChatFilter, QString> cases[] = {
        {ChatFilter::all, " [Favourites] star [Rooms] plain direct signal"},
        {ChatFilter::unread, " [Rooms] direct"},
        {ChatFilter::people, " [Rooms] direct"},
        {ChatFilter::rooms, " [Favourites] star [Rooms] plain signal"},
        {ChatFilter::favourites, " [Favourites] star"},
        {ChatFilter::archived, " [Archived] old"},
        {ChatFilter::signal, " [Rooms] signal"},
        {ChatFilter::whatsapp, ""},
        {ChatFilter::spaces, " [Rooms] plain"},
    };
    for (const auto& [filter, expected] : cases) {
        // "invite" is ghosted as well and must still be listed. The space rooms are given with
        // each filter, but only the spaces filter may narrow the list to them.
        const ListRules rules{.filter = filter,
                              .spaceRooms = {RoomId("plain")},
                              .ghosted = {RoomId("ghost"), RoomId("invite")}};
        EXPECT_EQ(listOf(rooms, rules), "[Invites] invite" + expected);
    }
    // No room is ghosted under these rules, so "ghost" turns up like any other match, while
    // "space" stays out although it begins with the letter.
    EXPECT_EQ(listOf(rooms, {.query = SearchQuery::parse("s")}), "[Favourites] star [Rooms] signal ghost");
}

TEST(RoomSections, SortModesYieldToASearch) {
    const auto rooms = account({{.chat = {.name = "Steam"}},
                                {.chat = {.name = "team", .isDirect = true}},
                                {.chat = {.name = "a-team"}, .unreadCount = 1}});
    // Without grouping, the ordinary rooms get no heading when no other section stands beside
    // them.
    EXPECT_EQ(listOf(rooms, {}), "Steam team a-team");
    EXPECT_EQ(listOf(rooms, {.sortMode = SortMode::unreadFirst}), "a-team Steam team");
    // A query of blanks is no search, so the sort mode still holds. Case is ignored: by character
    // code, "Steam" would come before "a-team".
    EXPECT_EQ(listOf(rooms, {.query = SearchQuery::parse("  "), .sortMode = SortMode::alphabetical}),
              "a-team Steam team");
    // The quality of the match beats the alphabet: first the whole name, then a word within the
    // name, then letters inside a word.
    EXPECT_EQ(listOf(rooms, {.query = SearchQuery::parse("team"), .sortMode = SortMode::alphabetical}),
              "team a-team Steam");
    EXPECT_EQ(listOf(rooms, {.groupIntoSections = true}), "[Direct messages] team [Rooms] Steam a-team");
    EXPECT_EQ(listOf(rooms, {.filter = ChatFilter::people, .groupIntoSections = true}),
              "[Direct messages] team");
}

TEST(RoomSections, OnlyJoinedSpacesCount) {
    const auto space = [](const char* name, QList<RoomId> children,
                          Membership membership = Membership::join) {
        return RoomFacts{.chat = {.name = QString::fromUtf8(name), .isSpace = true},
                         .membership = membership,
                         .children = children};
    };
    const RoomId chat("chat");
    Spaces spaces;
    // The hash hands out the spaces in no fixed order, so a child may arrive before its parent and
    // the result must be the same.
    for (const RoomFactsPtr& room :
         account({space("top", {chat, RoomId("nested")}), space("nested", {chat}), space("a", {RoomId("b")}),
                  space("b", {RoomId("a")}), space("invited", {chat}, Membership::invite)}))
        spaces.update(room->id(), room);

    // Only "top" remains: "nested" has a parent, "a" and "b" contain each other, and "invited" is
    // not joined.
    ASSERT_EQ(spaces.topLevelSpaces().size(), 1);
    EXPECT_EQ(spaces.nestedSpacesOf(*spaces.topLevelSpaces()[0])[0]->chat.name, "nested");
    EXPECT_THAT(spaces.spaceLabelsFor(chat), testing::UnorderedElementsAre(u"top", u"nested"));
    // The filter of the room list shows one level, of any space, and nothing for a room or an unknown id.
    EXPECT_EQ(spaces.spaceChildRoomIds(RoomId("top")), (QSet<RoomId>{chat, RoomId("nested")}));
    EXPECT_EQ(spaces.spaceChildRoomIds(RoomId("invited")), QSet<RoomId>{chat});
    EXPECT_TRUE(spaces.spaceChildRoomIds(chat).isEmpty());
    EXPECT_TRUE(spaces.spaceChildRoomIds(RoomId("unknown")).isEmpty());
    // A null room removes the space, and the result reports that something changed. The label of
    // "top" must go with it.
    EXPECT_TRUE(spaces.update(RoomId("top"), nullptr));
    EXPECT_EQ(spaces.spaceLabelsFor(chat), QStringList{"nested"});
}

TEST(CatchUpCard, SaysTheMostThatIsKnown) {
    // A fixed time keeps the relative text stable: 7200 seconds earlier reads as 2 hours ago.
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1'700'000'000);
    // Counted messages beat the general text about sorting, which beats the one about asking the
    // server. Percentages are rounded, so 0.125 gives 13 and 0.004 gives 0; without a figure the
    // trailing text stays empty.
    const std::tuple<CatchUpState, QString, QString> cases[] = {
        {{CatchUpPhase::running}, "Asking your server for news…", ""},
        {{CatchUpPhase::running, now.addSecs(-7200)}, "Last up to date 2 hours ago", ""},
        {{.phase = CatchUpPhase::running, .progress = 0.125},
         "Sorting new messages into your chats…",
         "13 %"},
        {{.phase = CatchUpPhase::running, .progress = 0.004, .messages = 2, .rooms = 1},
         "2 new messages in 1 chat",
         "0 %"},
        {{CatchUpPhase::done}, "Nothing new while you were away.", ""},
        {{CatchUpPhase::idle}, "", ""},
    };
    for (const auto& [state, message, trailing] : cases) {
        const CardContent card = catchUpCardFor(state, now, StringsEn);
        EXPECT_EQ(card.message, message);
        EXPECT_EQ(card.trailingText, trailing);
    }
    // The bar stands empty until the first figure comes.
    EXPECT_EQ(catchUpCardFor({CatchUpPhase::running}, now, StringsEn).progress, 0);
    // The bar takes the fraction itself, not the rounded percentage.
    EXPECT_EQ(catchUpCardFor({.phase = CatchUpPhase::running, .progress = 0.5}, now, StringsEn).progress,
              0.5);
}

}  // namespace
}  // namespace ostrel::test
