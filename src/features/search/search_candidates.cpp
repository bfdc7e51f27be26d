/*
 * Turns rooms, people, events and settings pages into hits with a common shape. Each kind builds
 * weighted fields, has them scored against the query, and puts the score into the hit's rank, with
 * a time beside it for chats and messages. Chats and settings come back as ranked lists, whereas
 * people and messages are made one by one, so that callers can merge them with hits from
 * elsewhere.
 */
#include "features/search/search_candidates.h"

#include "core/matrix/message_content.h"
#include "features/settings/settings_registry.h"

namespace ostrel {
namespace {

// The weights set how much a match counts by where it is found: a name counts in full, a message's
// text slightly less, and a full user id or a settings subtitle least.
constexpr double kMainWeight = 1.0;
constexpr double kMessageWeight = 0.9;
constexpr double kLocalpartWeight = 0.8;
constexpr double kMinorWeight = 0.6;
constexpr double kDirectChatFactor = 1.1;

SearchHitPtr shared(SearchHit hit) {
    return std::make_shared<const SearchHit>(std::move(hit));
}

/// The text that explains the match, if the name does not.
QString secondLineOf(const ChatCandidate& chat, const SearchQuery& query) {
    // If the first field matches, no explanation is needed and the alias or topic is shown.
    // Otherwise the first matching text wins, in the order alias, people, topic: for a query that
    // only a member's name matches, that name is returned, unfolded as it was written.
    if (!matchesFolded(chat.fields().front().text, query)) {
        for (const QString& text : QStringList{chat.alias} + chat.people + QStringList{chat.topic}) {
            if (matchesFolded(foldText(text), query)) return text;
        }
    }
    return chat.alias.isEmpty() ? chat.topic : chat.alias;
}

/// Empty for a message that is no file.
QString fileIconOf(const QString& messageType) {
    using namespace matrix::message_type;
    if (messageType == kImage) return "image";
    if (messageType == kVideo) return "movie";
    if (messageType == kAudio) return "audiotrack";
    return messageType == kFile ? "insert_drive_file" : QString();
}

}  // namespace

SearchHits rankChats(const QList<RoomFactsPtr>& rooms, const SearchQuery& query) {
    SearchHits hits;
    for (const RoomFactsPtr& room : rooms) {
        const ChatCandidate& chat = room->chat;
        if (const auto score = scoreChat(chat, query)) {
            hits.append(shared({.section = SearchSection::chats,
                                .id = chat.roomId.toString(),
                                .title = chat.name,
                                .text = secondLineOf(chat, query),
                                .rank = {*score, chat.lastActivity},
                                .avatarUrl = chat.avatarUrl,
                                .room = chat.roomId}));
        }
    }
    return rankHits(hits);
}

// The fields are built from the members, not from the parameters, which have been moved from by
// then. This needs `fields` to stay declared last. For `@anna:host` the second field is `@anna`,
// so a match there counts more than one in the server part.
PersonCandidate::PersonCandidate(matrix::UserId id, QString name, QUrl avatar, matrix::RoomId directRoom)
    : userId(std::move(id)),
      displayName(std::move(name)),
      avatarUrl(std::move(avatar)),
      directRoomId(std::move(directRoom)),
      fields{SearchField::of(displayName, kMainWeight),
             SearchField::of(userId.toString().section(':', 0, 0), kLocalpartWeight),
             SearchField::of(userId.toString(), kMinorWeight)} {}

// Walks the rooms in order and keeps the first usable entry for each person, with `positions`
// mapping an id to its index in `people`. A later direct chat replaces that entry in place:
// somebody first seen in a group at index 3 stays at index 3, but gets the name, avatar and room
// of the direct chat.
QList<PersonCandidate> knownPeople(const QList<RoomPeople>& rooms, const matrix::UserId& ownUser) {
    QList<PersonCandidate> people;
    QHash<matrix::UserId, qsizetype> positions;
    for (const RoomPeople& room : rooms) {
        for (const matrix::EventPtr& event : room.members) {
            const matrix::UserId id(*event->stateKey);
            const bool isPartner = id == room.directPartner;
            const qsizetype position = positions.value(id, -1);
            // Somebody known is looked at again only in a room where they are the direct partner,
            // and only until a direct chat has been recorded. Testing this before the event is
            // parsed spares the work for people who share many rooms.
            if (id == ownUser || (position >= 0 && (!isPartner || !people[position].directRoomId.isEmpty())))
                continue;

            const auto member = matrix::Member::fromEvent(*event);
            // Former members are skipped without being recorded, so a later room where they are
            // joined or invited can still supply them. A partner who has left gives no direct
            // chat.
            if (member.membership != matrix::Membership::join &&
                member.membership != matrix::Membership::invite)
                continue;
            const PersonCandidate person(id, member.name().trimmed(), member.avatarUrl,
                                         isPartner ? room.room : matrix::RoomId());
            if (position >= 0) {
                people[position] = person;
            } else {
                positions.insert(id, people.size());
                people.append(person);
            }
        }
    }
    return people;
}

// A match of its own beats `fallbackScore`, even with a lower value. An existing direct chat
// raises either one: 10 becomes 11. The hit then carries that room, while an empty room marks a
// person without a chat.
SearchHitPtr rankPerson(const PersonCandidate& person, const SearchQuery& query,
                        std::optional<double> fallbackScore) {
    auto score = scoreFields(query, person.fields);
    if (!score) score = fallbackScore;
    if (!score) return nullptr;
    const QString& id = person.userId.toString();
    return shared({.section = SearchSection::people,
                   .id = id,
                   .title = person.displayName.isEmpty() ? id : person.displayName,
                   .text = id,
                   .rank = {person.directRoomId.isEmpty() ? *score : *score * kDirectChatFactor},
                   .avatarUrl = person.avatarUrl,
                   .room = person.directRoomId});
}

SearchHitPtr rankMessage(const matrix::Event& event, const SearchQuery& query,
                         std::optional<double> fallbackScore) {
    // An edit is an event of its own, so without this check it would be found beside the message
    // that it replaces.
    if (event.type != matrix::event_type::kMessage || event.relationType() == matrix::relation_type::kReplace)
        return nullptr;
    const QString text = searchableTextOf(event);
    if (QStringView(text).trimmed().isEmpty()) return nullptr;

    const QString icon = fileIconOf(event.messageType());
    const bool isFile = !icon.isEmpty();
    // The body stands in for a missing `filename`. For plain messages the name stays empty, and so
    // does the title of the hit.
    const QString fileName = isFile ? event.content["filename"].toString(event.body()) : QString();
    // Text that belongs to a file counts in full, while an ordinary message is scored at 0.9.
    auto score = scoreFields(query, std::array{SearchField::of(text, isFile ? kMainWeight : kMessageWeight),
                                               SearchField::of(fileName, kMainWeight)});
    if (!score) score = fallbackScore;
    if (!score) return nullptr;
    return shared({.section = isFile ? SearchSection::files : SearchSection::messages,
                   .id = event.id.toString(),
                   .title = fileName,
                   .text = text,
                   .rank = {*score, event.originServerTs},
                   .icon = icon,
                   .room = event.roomId,
                   .sender = event.sender});
}

// The texts are looked up in the language of `strings`, which is passed in because this runs on a
// worker. Keywords can produce a hit although neither the title nor the subtitle shows the match.
SearchHits rankSettings(const QList<SettingsEntry>& entries, const SearchQuery& query, Strings strings) {
    SearchHits hits;
    for (const SettingsEntry& entry : entries) {
        const QString title = entry.title(strings);
        const QString subtitle = entry.subtitle(strings);
        const std::array fields = {SearchField::of(title, kMainWeight),
                                   SearchField::of(subtitle, kMinorWeight),
                                   SearchField::of(searchSettingsKeywords(entry.id, strings), kMinorWeight)};
        if (const auto score = scoreFields(query, fields))
            hits.append(shared({.section = SearchSection::settings,
                                .id = entry.id,
                                .title = title,
                                .text = subtitle,
                                .rank = {*score},
                                .icon = entry.icon}));
    }
    return rankHits(hits);
}

}  // namespace ostrel
