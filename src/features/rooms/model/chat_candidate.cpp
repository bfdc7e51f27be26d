/*
 * Turns a room into the texts and flags that a search needs and scores it against a query.
 * chatCandidateOf() collects the room's data, fields() weights the texts, and scoreChat() ranks by
 * them.
 */
#include "features/rooms/model/chat_candidate.h"

#include "core/matrix/display_names.h"
#include "matrix/rooms/room.h"
#include "matrix/rooms/room_members.h"

namespace ostrel {
namespace {

constexpr double kNameWeight = 1.0;
constexpr double kAddressWeight = 0.8;
constexpr double kTopicWeight = 0.5;
constexpr double kCloseChatFactor = 1.1;

}  // namespace

const std::vector<SearchField>& ChatCandidate::fields() const {
    return foldedFields.get([this] {
        std::vector<SearchField> fields = {SearchField::of(name, kNameWeight)};
        if (!alias.isEmpty()) fields.push_back(SearchField::of(alias, kAddressWeight));
        for (const QString& person : people) fields.push_back(SearchField::of(person, kAddressWeight));
        if (!topic.isEmpty()) fields.push_back(SearchField::of(topic, kTopicWeight));
        return fields;
    });
}

ChatCandidate chatCandidateOf(const matrix::Room& room) {
    const auto partner = room.directPartner();
    // May be null, and lastActivity then stays empty instead of becoming 0.
    const matrix::EventPtr last = room.lastEvent();
    return {
        .roomId = room.id(),
        .name = roomDisplayName(room),
        .alias = room.canonicalAlias(),
        .topic = room.topic(),
        .people = partner ? QStringList{partner->toString(), userDisplayName(room.members().get(*partner))}
                          : QStringList(),
        .isDirect = partner.has_value(),
        .isFavourite = room.hasTag(matrix::room_tag::kFavourite),
        .isSpace = room.isSpace(),
        .lastActivity = last ? std::optional(last->originServerTs) : std::nullopt,
        .avatarUrl = room.avatarUrl(),
    };
}

std::optional<double> scoreChat(const ChatCandidate& candidate, const SearchQuery& query) {
    // The list asks with an empty query for every room, and that needs no fields.
    const auto score = query.isEmpty() ? std::optional(0.0) : scoreFields(query, candidate.fields());
    // A favourite that scores 0.8 comes out at 0.88, and one that is also a direct chat gets the
    // factor only once. A missing score stays missing and the 0.0 of an empty query stays 0.0, so
    // the factor never turns a miss into a match.
    return score && (candidate.isDirect || candidate.isFavourite) ? *score * kCloseChatFactor : score;
}

}  // namespace ostrel
