/*
 * Turns the facts about rooms into the finished lines of the chat list. Each room first passes
 * through lineFor, which drops it or gives it a section and a search score. buildRoomSections
 * gathers those lines, adds a header for the sections in use and sorts everything with
 * comesBefore. The functions keep no state: the outcome depends on the rooms and the ListRules
 * passed in, so filter, search and sorting must already be in the rules.
 */
#include "features/rooms/model/room_sections.h"

#include "features/rooms/rooms_strings.h"

namespace ostrel {
namespace {

bool matchesFilter(const RoomFacts& room, const ListRules& rules) {
    // Settles the archive first: an archived room passes under the filter `archived` alone, and
    // that filter takes no other room. The cases below therefore never let an archived chat into,
    // say, `unread`.
    if (room.isArchived != (rules.filter == ChatFilter::archived)) return false;
    switch (rules.filter) {
        case ChatFilter::all:
        case ChatFilter::archived: return true;
        case ChatFilter::whatsapp:
        case ChatFilter::telegram:
        case ChatFilter::signal: return room.network == networkOf(rules.filter);
        case ChatFilter::unread: return room.unreadCount > 0;
        case ChatFilter::people: return room.chat.isDirect;
        case ChatFilter::rooms: return !room.chat.isDirect;
        case ChatFilter::favourites: return room.chat.isFavourite;
        case ChatFilter::spaces: return rules.spaceRooms.contains(room.id());
    }
    Q_UNREACHABLE();
}

RoomSection sectionOf(const RoomFacts& room, const ListRules& rules) {
    // The order of these tests decides where a room with several traits goes. An archived
    // favourite lands in `archived`, and an invitation stays among the invites whatever else is
    // set.
    if (room.isInvite()) return RoomSection::invites;
    if (room.isArchived) return RoomSection::archived;
    if (room.chat.isFavourite) return RoomSection::favourites;
    return rules.groupIntoSections && room.chat.isDirect ? RoomSection::direct : RoomSection::others;
}

/// What the search or the sort mode says about two rooms of one section; often nothing.
std::partial_ordering preferredOrder(const ListLine& a, const ListLine& b, const ListRules& rules) {
    // Invitations ignore both search score and sort mode, so comesBefore orders them by latest
    // activity.
    if (a.section == RoomSection::invites) return std::partial_ordering::equivalent;
    // While the query holds more than blanks, the score replaces the sort mode. The operands are
    // swapped so that the higher score comes first.
    if (!QStringView(rules.query.raw).trimmed().isEmpty()) return b.score <=> a.score;
    switch (rules.sortMode) {
        case SortMode::activity: return std::partial_ordering::equivalent;
        // Compares whether there is anything unread, not how much: 3 against 0 puts the 3 first,
        // since false is less than true, but 3 against 8 is a tie that activity settles.
        case SortMode::unreadFirst: return (b.room->unreadCount > 0) <=> (a.room->unreadCount > 0);
        case SortMode::alphabetical: return a.room->sortName.compare(b.room->sortName) <=> 0;
    }
    Q_UNREACHABLE();
}

}  // namespace

// A header has no room id, so the number of its section serves instead: `others` gives "3".
// Reordering the enum changes these keys.
QString ListLine::key() const {
    return room ? room->id().toString() : QString::number(static_cast<int>(section));
}

std::optional<ListLine> lineFor(const RoomFactsPtr& room, const ListRules& rules) {
    if (!room || room->isLeft() || room->chat.isSpace) return std::nullopt;
    // An invitation skips the filter and the ghosted set, but it still has to match the search
    // below.
    if (!room->isInvite() && (!matchesFilter(*room, rules) || rules.ghosted.contains(room->id())))
        return std::nullopt;
    const auto score = scoreChat(room->chat, rules.query);
    // Tests for a missing score, not for zero: a room that scores 0 is still listed.
    if (!score) return std::nullopt;
    return ListLine{sectionOf(*room, rules), room, *score};
}

bool comesBefore(const ListLine& a, const ListLine& b, const ListRules& rules) {
    if (a.section != b.section) return a.section < b.section;
    // Within one section the header has no room and goes above those that have one. Two headers
    // give false, as a strict ordering needs for equals.
    if (!a.room || !b.room) return b.room != nullptr;
    if (const auto order = preferredOrder(a, b, rules); order != 0) return order < 0;
    if (const auto order = b.room->chat.lastActivity <=> a.room->chat.lastActivity; order != 0)
        return order < 0;
    // The id breaks the last tie. Without it, rooms with equal activity could change places with
    // the arbitrary iteration order of the hash.
    return a.room->id() < b.room->id();
}

std::vector<ListLine> buildRoomSections(const QHash<matrix::RoomId, RoomFactsPtr>& rooms,
                                        const ListRules& rules) {
    std::vector<ListLine> lines;
    std::set<RoomSection> headed;
    for (const RoomFactsPtr& room : rooms) {
        if (auto line = lineFor(room, rules)) {
            headed.insert(line->section);
            lines.push_back(std::move(*line));
        }
    }
    // A list of nothing but ordinary rooms needs no header.
    if (!rules.groupIntoSections && headed.size() == 1) headed.erase(RoomSection::others);
    // Headers are appended at the end with a null room; the sort then moves each to the top of its
    // section.
    for (const RoomSection section : headed) lines.push_back({section});
    std::ranges::sort(lines, [&](const ListLine& a, const ListLine& b) { return comesBefore(a, b, rules); });
    return lines;
}

QString sectionTitle(RoomSection section, Strings strings) {
    const RoomsStrings texts(strings);
    switch (section) {
        case RoomSection::invites: return texts.invites();
        case RoomSection::favourites: return texts.favourites();
        case RoomSection::direct: return texts.directMessages();
        case RoomSection::others: return texts.rooms();
        case RoomSection::archived: return texts.archived();
    }
    Q_UNREACHABLE();
}

}  // namespace ostrel
