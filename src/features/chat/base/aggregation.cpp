/*
 * Folds the events that relate to a message into reaction summaries, poll results and a thread
 * summary. The functions keep no state and work only on their arguments, so the order of the input
 * decides the order of the output and some ties.
 */
#include "features/chat/base/aggregation.h"

#include <QSet>

namespace ostrel {

using matrix::UserId;

QList<ReactionSummary> aggregateReactions(const QList<ReactionInput>& reactions, const UserId& ownUserId) {
    QList<ReactionSummary> summaries;
    // Keeps positions rather than pointers, because appending may move the summaries.
    QHash<QString, qsizetype> indexByKey;
    QSet<std::pair<QString, UserId>> counted;
    for (const ReactionInput& reaction : reactions) {
        // For a user's repeated reaction with one key the first event wins, also for
        // `ownReactionEventId`. Thumbs from A, A and B give one summary with two senders.
        if (reaction.key.isEmpty() || counted.contains({reaction.key, reaction.senderId})) continue;
        counted.insert({reaction.key, reaction.senderId});
        if (!indexByKey.contains(reaction.key)) {
            indexByKey.insert(reaction.key, summaries.size());
            summaries.append({.key = reaction.key});
        }
        ReactionSummary& summary = summaries[indexByKey.value(reaction.key)];
        summary.senders.append({reaction.senderId, reaction.senderName, reaction.time});
        if (reaction.senderId == ownUserId) summary.ownReactionEventId = reaction.eventId;
    }
    return summaries;
}

PollTally tallyPollResponses(const QList<PollResponseInput>& responses, std::optional<qint64> endTimeMs,
                             qint64 maxSelections) {
    PollTally tally;
    QHash<UserId, qsizetype> ballotOf;
    for (const PollResponseInput& response : responses) {
        // A response at the very end time still counts.
        if (endTimeMs && response.timeMs > *endTimeMs) continue;
        const auto earlier = ballotOf.constFind(response.senderId);
        if (earlier == ballotOf.cend()) {
            ballotOf.insert(response.senderId, tally.ballots.size());
            tally.ballots.append(response);
        } else if (tally.ballots[*earlier].timeMs < response.timeMs) {
            tally.ballots[*earlier] = response;
        }
    }

    for (PollResponseInput& ballot : tally.ballots) {
        // The cut comes before duplicates go: with a limit of 2, the answers a, a, b leave a
        // alone. The limit must be at least 1 to apply.
        if (maxSelections >= 1 && ballot.answers.size() > maxSelections) ballot.answers.resize(maxSelections);
        ballot.answers.removeDuplicates();
        for (const QString& answer : std::as_const(ballot.answers))
            tally.votes[answer].append(ballot.senderId);
    }
    return tally;
}

std::optional<ThreadSummary> summarizeThread(const matrix::EventId& root,
                                             const QList<ThreadReplyInput>& replies) {
    if (replies.isEmpty()) return std::nullopt;
    // Searching backwards makes the last reply in the list win among equal times. The check above
    // guarantees that there is one to dereference.
    const auto latest =
        std::ranges::max_element(replies.rbegin(), replies.rend(), {}, &ThreadReplyInput::timeMs);
    return ThreadSummary{.rootEventId = root,
                         .replyCount = static_cast<int>(replies.size()),
                         .latestSenderName = latest->senderName};
}

}  // namespace ostrel
