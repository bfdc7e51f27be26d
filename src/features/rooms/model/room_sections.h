#pragma once

#include <QHash>
#include <QSet>

#include "core/prefs/chat_choices.h"
#include "features/rooms/model/chat_filter.h"
#include "features/rooms/model/room_facts.h"

// Which rooms the list shows, and in which order. The order is total, so a room that has changed finds its
// new place by itself.
namespace ostrel {

/// From top to bottom. `direct` is used only when direct chats are grouped apart from the `others`.
enum class RoomSection { invites, favourites, direct, others, archived };

/// Everything besides the rooms that the list depends on.
struct ListRules {
    ChatFilter filter = ChatFilter::all;
    QSet<matrix::RoomId> spaceRooms;  ///< For the filter `spaces`.
    QSet<matrix::RoomId> ghosted;
    SearchQuery query;
    SortMode sortMode = SortMode::activity;
    bool groupIntoSections = false;

    bool operator==(const ListRules&) const = default;
};

/// One line of the list: a room, or without one the header of a section.
struct ListLine {
    RoomSection section = RoomSection::others;
    RoomFactsPtr room;
    double score = 0;

    QString key() const;
    bool operator==(const ListLine&) const = default;
};

/// Empty for a room that is not listed.
std::optional<ListLine> lineFor(const RoomFactsPtr& room, const ListRules& rules);

bool comesBefore(const ListLine& a, const ListLine& b, const ListRules& rules);

/// All lines in order, with their headers.
std::vector<ListLine> buildRoomSections(const QHash<matrix::RoomId, RoomFactsPtr>& rooms,
                                        const ListRules& rules);

QString sectionTitle(RoomSection section, Strings strings);

}  // namespace ostrel
