/*
 * Builds the content of the events that start, answer and end a poll and hands it to the room's
 * outbox. Answering and ending look at the type of the event that began the poll, choose the
 * matching type and refer back to the poll by its id. The chosen type serves twice: as the event's
 * type and as the key of its payload.
 */
#include "features/chat/polls/poll_events.h"

#include "matrix/rooms/room.h"

namespace ostrel {

using namespace matrix;

namespace {

bool isLegacyPoll(const Event& poll) {
    return poll.type == event_type::kLegacyPollStart;
}

Json referenceTo(const Event& poll) {
    return Json::object({{"rel_type", QString(relation_type::kReference)}, {"event_id", poll.id}});
}

}  // namespace

Task<SendResult> sendPoll(Room& room, const QString& question, const QStringList& answers,
                          PollChoice choice) {
    Json options = Json::array();
    // Ids come from the position, so two answers with the same text still differ: the first is
    // option-0, the second option-1.
    for (qsizetype i = 0; i < answers.size(); ++i)
        options.append(Json::object({{"id", QString("option-%1").arg(i)}, {"m.text", answers[i]}}));

    const QString type = event_type::kPollStart;
    const Json start = Json::object({
        {"question", Json::object({{"m.text", question}})},
        {"kind", "m.poll.disclosed"},
        {"max_selections", choice == PollChoice::multiple ? answers.size() : 1},
        {"answers", options},
    });
    return room.outbox().send(type, Json::object({{type, start}, {"body", question}}));
}

// `answerIds` is sent as the whole choice, so a caller that adds an answer must pass the earlier
// ones again.
Task<SendResult> voteInPoll(Room& room, const Event& poll, const QStringList& answerIds) {
    const QString type = isLegacyPoll(poll) ? event_type::kLegacyPollResponse : event_type::kPollResponse;
    const Json response = Json::object({{"answers", answerIds}});
    return room.outbox().send(type, Json::object({{"m.relates_to", referenceTo(poll)}, {type, response}}));
}

Task<SendResult> endPoll(Room& room, const Event& poll) {
    const QString type = isLegacyPoll(poll) ? event_type::kLegacyPollEnd : event_type::kPollEnd;
    const Json content = Json::object({
        {"m.relates_to", referenceTo(poll)},
        {type, Json::object()},
        {"body", "The poll has ended."},
    });
    return room.outbox().send(type, content);
}

}  // namespace ostrel
