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

ChatCandidate withFields(ChatCandidate candidate) {
    candidate.fields = {SearchField::of(candidate.name, kNameWeight)};
    if (!candidate.alias.isEmpty())
        candidate.fields.push_back(SearchField::of(candidate.alias, kAddressWeight));
    for (const QString& person : std::as_const(candidate.people))
        candidate.fields.push_back(SearchField::of(person, kAddressWeight));
    if (!candidate.topic.isEmpty())
        candidate.fields.push_back(SearchField::of(candidate.topic, kTopicWeight));
    return candidate;
}

ChatCandidate chatCandidateOf(const matrix::Room& room) {
    const auto partner = room.directPartner();
    const matrix::EventPtr last = room.lastEvent();
    return withFields({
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
    });
}

std::optional<double> scoreChat(const ChatCandidate& candidate, const SearchQuery& query) {
    const auto score = scoreFields(query, candidate.fields);
    return score && (candidate.isDirect || candidate.isFavourite) ? *score * kCloseChatFactor : score;
}

}  // namespace ostrel
