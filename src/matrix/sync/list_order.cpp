/*
 * Reorders the rooms in place: invites, then favourites, then the rest, each group by newest last
 * event. Small ranks are sorted instead of the rooms, which are then moved once each.
 */
#include "matrix/sync/list_order.h"

#include <algorithm>
#include <limits>
#include <tuple>
#include <vector>

#include "matrix/event_types.h"

namespace ostrel::matrix {

void putInListOrder(QList<RoomUpdate>& rooms) {
    using Rank = std::tuple<bool, bool, qint64, qsizetype>;
    std::vector<Rank> ranks;
    ranks.reserve(rooms.size());
    for (qsizetype i = 0; i < rooms.size(); ++i) {
        const RoomUpdate& room = rooms.at(i);
        const EventPtr last = room.summary ? room.summary->lastEvent : nullptr;
        const auto tags = room.accountData.constFind(QString(event_type::kTag));
        const bool isFavourite =
            tags != room.accountData.cend() && (*tags)["tags"][QString(room_tag::kFavourite)].exists();
        const bool isInvite = room.membership() == Membership::invite;
        // False sorts before true, hence the negations. Times 100 and 200 become -100 and -200,
        // putting 200 first; a room without a last event ends its group. The index keeps ties in
        // their earlier order.
        ranks.emplace_back(!isInvite, !isFavourite || isInvite,
                           last ? -last->originServerTs : std::numeric_limits<qint64>::max(), i);
    }
    std::ranges::sort(ranks);
    QList<RoomUpdate> ordered;
    ordered.reserve(rooms.size());
    for (const Rank& rank : ranks) ordered.append(std::move(rooms[std::get<3>(rank)]));
    rooms = std::move(ordered);
}

}  // namespace ostrel::matrix
