/*
 * Derives what the chat shows from events and their relations, and keeps no state between calls.
 * `classifyEvent` sorts an event into message, state chip or hidden; `groupingEventFor` starts
 * from that verdict and may still hide a chip. `messageViewFor` reads the content from the event
 * with its latest edit applied, but takes identity, time, reactions, reply, thread and votes from
 * the original, because relations refer to the original's id. Sender names are looked up in the
 * room's members at each call.
 */
#include "features/chat/base/timeline_adapter.h"

#include "core/matrix/display_names.h"
#include "core/matrix/message_content.h"
#include "core/utils/format.h"
#include "features/chat/base/aggregation.h"
#include "features/chat/base/bubble_content.h"
#include "matrix/client.h"
#include "matrix/rooms/room.h"
#include "matrix/rooms/room_members.h"
#include "matrix/timeline/timeline.h"

namespace ostrel {

using namespace matrix;

namespace {

constexpr int kQuoteLength = 120;

bool hasType(const Event& event, std::initializer_list<QLatin1StringView> types) {
    return std::ranges::any_of(types, [&](QLatin1StringView type) { return event.type == type; });
}

bool isExcluded(const Event& event) {
    // The second flag is read from the redaction, not from the redacted event, so whoever deletes
    // a message decides whether a placeholder remains.
    return event.content["com.rudivu.exclude_from_timeline"].toBool() ||
           event.redactedBecause()["content"]["com.rudivu.dont_render_redacted_placeholder"].toBool();
}

bool isProtocolMessageType(const QString& messageType) {
    return messageType.startsWith("m.key.verification.");
}

QString senderNameOf(const Event& event, const Room& room) {
    return userDisplayName(room.members().get(event.sender));
}

// The name in the new state wins, else the one in the previous state, which still names somebody
// whose leave event carries none. A `displayname` that is present but blank does not reach back to
// the previous state: it goes straight to the sender's name or the localpart.
QString subjectNameOf(const Event& event, const QString& senderName) {
    const UserId subject(event.stateKey.value_or(QString()));
    if (subject.isEmpty()) return {};
    const JsonView current = event.content["displayname"];
    const QString name =
        (current.exists() ? current : event.previousContent()["displayname"]).toString().trimmed();
    if (!name.isEmpty()) return name;
    return subject == event.sender ? senderName : subject.localpart();
}

ReplyPlaceholder placeholderFor(const Event& quoted, BubbleKind kind, bool hasText) {
    if (kind == BubbleKind::redacted) return ReplyPlaceholder::deleted;
    if (kind == BubbleKind::undecryptable) return ReplyPlaceholder::undecryptable;
    if (kind == BubbleKind::sticker) return ReplyPlaceholder::sticker;
    // Bridge notices are tested before `hasText`, since a notice that has a body would otherwise
    // be quoted as ordinary text. After them, text wins over the media kind: an image quoted with
    // text gives `none`, one without gives `image`.
    const auto notice = bridgedNoticeFor(quoted.content);
    if (notice == BridgedNotice::unsupportedSticker) return ReplyPlaceholder::stickerOnlyInWhatsApp;
    if (notice == BridgedNotice::unsupportedMessage) return ReplyPlaceholder::onlyInWhatsApp;
    if (hasText) return ReplyPlaceholder::none;
    switch (kind) {
        case BubbleKind::image: return ReplyPlaceholder::image;
        case BubbleKind::video: return ReplyPlaceholder::video;
        case BubbleKind::audio:
            return isVoiceMessage(quoted) ? ReplyPlaceholder::voice : ReplyPlaceholder::audio;
        case BubbleKind::file: return ReplyPlaceholder::file;
        default: return ReplyPlaceholder::none;
    }
}

std::optional<ReplyPreview> replyPreviewFor(const Event& event, const Timeline& timeline) {
    const EventId id = event.inReplyTo();
    // An event that is no reply has no preview at all, while a reply to an event that is not
    // loaded has one with just the id and `unavailable`.
    if (id.isEmpty()) return std::nullopt;
    const EventPtr quoted = timeline.find(id);
    if (!quoted) return ReplyPreview{.eventId = id, .placeholder = ReplyPlaceholder::unavailable};

    const BubbleKind kind = bubbleKindFor(*quoted);
    const QString text = oneLine(plainBodyOf(*quoted, kind), kQuoteLength);
    const ReplyPlaceholder placeholder = placeholderFor(*quoted, kind, !text.isEmpty());
    // The placeholder is `file` only when the text is empty, so the file name takes a place that
    // would otherwise be blank.
    return ReplyPreview{
        .eventId = id,
        .senderId = quoted->sender,
        .senderName = senderNameOf(*quoted, *timeline.room()),
        .text = placeholder == ReplyPlaceholder::file ? oneLine(fileNameOf(*quoted), kQuoteLength) : text,
        .placeholder = placeholder,
    };
}

QList<ReactionSummary> reactionsFor(const Event& event, const Timeline& timeline) {
    const Room& room = *timeline.room();
    QList<ReactionInput> inputs;
    for (const EventPtr& reaction : timeline.related(event.id, relation_type::kAnnotation)) {
        inputs.append({.eventId = reaction->id,
                       .senderId = reaction->sender,
                       .key = reaction->content["m.relates_to"]["key"].toString(),
                       .senderName = senderNameOf(*reaction, room),
                       .time = reaction->time()});
    }
    // The inputs are still one per reaction event; the grouping by key happens here, and the own
    // user id is needed to find the reaction that can be taken back.
    return aggregateReactions(inputs, room.client().userId());
}

QList<MessageEdit> editHistoryFor(const Event& event, const Timeline& timeline) {
    QList<MessageEdit> history;
    for (const EventPtr& edit : timeline.edits(event)) history.append({edit->time(), messageTextOf(*edit)});
    // Added only when there are edits, so an empty history means unedited, which `messageViewFor`
    // relies on for `edited`. Two edits give three entries.
    if (!history.isEmpty()) history.prepend({event.time(), messageTextOf(event)});
    return history;
}

std::optional<ThreadSummary> threadSummaryFor(const Event& event, const Timeline& timeline) {
    QList<ThreadReplyInput> replies;
    for (const EventPtr& reply : timeline.related(event.id, relation_type::kThread))
        replies.append({senderNameOf(*reply, *timeline.room()), reply->originServerTs});
    return summarizeThread(event.id, replies);
}

// Collects all references first and tallies afterwards, because the end of the poll may turn up
// after responses that it affects.
void countVotes(PollView& poll, const Event& start, const Timeline& timeline) {
    std::optional<qint64> endTimeMs;
    QList<PollResponseInput> responses;
    for (const EventPtr& event : timeline.related(start.id, relation_type::kReference)) {
        // Only the poll's creator can end it; an end event from somebody else matches neither
        // branch and is ignored. The earliest of several ends counts: if 5000 is met first and
        // 3000 next, `min` leaves 3000.
        if (hasType(*event, {event_type::kPollEnd, event_type::kLegacyPollEnd}) &&
            event->sender == start.sender) {
            endTimeMs = std::min(event->originServerTs, endTimeMs.value_or(event->originServerTs));
        } else if (hasType(*event, {event_type::kPollResponse, event_type::kLegacyPollResponse})) {
            const JsonView stable = event->content[QString(event_type::kPollResponse)];
            const JsonView body =
                stable.isObject() ? stable : event->content[QString(event_type::kLegacyPollResponse)];
            // A response without an `answers` array is no ballot at all, whereas an empty array is
            // passed on to the tally.
            if (body["answers"].isArray())
                responses.append({event->sender, event->originServerTs, body["answers"].toStringList()});
        }
    }

    const Room& room = *timeline.room();
    const PollTally tally = tallyPollResponses(responses, endTimeMs, poll.maxSelections);
    poll.ended = endTimeMs.has_value();
    poll.voterCount = tally.voterCount();
    for (const PollResponseInput& ballot : tally.ballots) {
        if (ballot.senderId == room.client().userId()) poll.ownAnswers = ballot.answers;
    }
    // Engaged before the loop, which dereferences it. An empty map thus means a disclosed poll
    // without votes, and an absent one an undisclosed poll; the counts per answer are filled in
    // both cases.
    if (poll.disclosed) poll.votersPerAnswer.emplace();
    for (const auto& [answer, voters] : tally.votes.asKeyValueRange()) {
        poll.votesPerAnswer.insert(answer, static_cast<int>(voters.size()));
        if (!poll.disclosed) continue;
        for (const UserId& voter : voters)
            (*poll.votersPerAnswer)[answer].append(userDisplayName(room.members().get(voter)));
    }
}

std::optional<PollView> pollViewFor(const Event& event, const Timeline& timeline) {
    const JsonView start = pollStartOf(event.content);
    const auto question = pollTextOf(start["question"]);
    if (!question) return std::nullopt;

    // Only the two undisclosed names hide the results, so a missing or unknown kind counts as
    // disclosed. A missing `max_selections` allows one choice.
    const std::string_view kind = start["kind"].utf8();
    PollView poll{.question = *question,
                  .maxSelections = lenientInteger(start["max_selections"]).value_or(1),
                  .disclosed = kind != "m.poll.undisclosed" && kind != "org.matrix.msc3381.poll.undisclosed",
                  .creatorId = event.sender};
    for (const JsonView answer : start["answers"].elements()) {
        const QString id = answer["id"].toString();
        // An answer without an id is dropped, as votes could not refer to it; one without text
        // stays, with an empty label.
        if (!id.isEmpty()) poll.options.append({id, pollTextOf(answer).value_or(QString())});
    }
    // Keeps the rule that `options` is never empty. The message then has the kind `poll` but no
    // poll, so `hasPoll` has to be asked.
    if (poll.options.isEmpty()) return std::nullopt;
    countVotes(poll, event, timeline);
    return poll;
}

// Needs `view.kind` to be set already, since the plain body depends on it.
void readContent(MessageView& view, const Event& shown) {
    const JsonView info = shown.content["info"];
    view.plainBody = plainBodyOf(shown, view.kind);
    view.formattedBody = formattedBodyOf(shown);
    view.rawBody = rawBodyOf(shown);
    view.mimetype = info["mimetype"].toString();
    view.isGif = isGifInfo(info);
    view.bridgedNotice = bridgedNoticeFor(shown.content);
    view.fileName = fileNameOf(shown);
    view.size = lenientInteger(info["size"]);
    // Falls back to a size beside `info` instead of inside it. If both are missing, the size stays
    // absent rather than zero.
    if (!view.size) view.size = lenientInteger(shown.content["size"]);
    view.width = lenientInteger(info["w"]);
    view.height = lenientInteger(info["h"]);
    view.durationMs = lenientInteger(info["duration"]);
    view.isVoice = isVoiceMessage(shown);
    const Coordinates coordinates = coordinatesOf(shown);
    view.latitude = coordinates.latitude;
    view.longitude = coordinates.longitude;
}

}  // namespace

ChatEventKind classifyEvent(const Event& event) {
    using namespace event_type;
    // Has to come before the test for message types: a verification request is sent as an ordinary
    // room message and would otherwise get a bubble.
    if (isExcluded(event) || isProtocolMessageType(event.messageType())) return ChatEventKind::hidden;
    // An edit gets no row of its own, as `messageViewFor` shows it within the message that it
    // replaces.
    if (event.relationType() == relation_type::kReplace) return ChatEventKind::hidden;
    if (hasType(event, {kMessage, kSticker, kEncrypted, kPollStart, kLegacyPollStart}))
        return ChatEventKind::message;

    // Anybody may send an ordinary event of these types, and it changes nothing.
    const bool changesState = event.isState() && hasType(event, {kMember, kName, kTopic, kAvatar, kEncryption,
                                                                 kTombstone, kPinnedEvents, kPowerLevels});
    // Redacted messages have returned above and stay visible as a placeholder; a redacted state
    // event disappears.
    return changesState && !event.isRedacted() ? ChatEventKind::stateChip : ChatEventKind::hidden;
}

GroupingEvent groupingEventFor(const Event& event, const Room& room) {
    GroupingEvent grouping{
        .eventId = event.id,
        .identity = messageIdentity(event),
        .senderId = event.sender,
        .senderName = senderNameOf(event, room),
        .timestampMs = event.originServerTs,
        .day = event.time().date(),
        .kind = classifyEvent(event),
        .isOwn = event.sender == room.client().userId(),
        .isMembership = event.type == event_type::kMember,
    };
    if (grouping.kind != ChatEventKind::stateChip) return grouping;
    grouping.verb =
        stateVerbFor(event.content, event.previousContent(), event.sender, event.stateKey, event.type);
    grouping.subjectName = subjectNameOf(event, grouping.senderName);
    // A state event for which there is no verb has nothing to say. Callers must therefore go by
    // `grouping.kind`, which can differ from the result of `classifyEvent`.
    if (!grouping.verb) grouping.kind = ChatEventKind::hidden;
    return grouping;
}

MessageView messageViewFor(const EventPtr& event, const Timeline& timeline) {
    const Room& room = *timeline.room();
    const Member sender = room.members().get(event->sender);
    const EventPtr shown = timeline.displayEvent(event);
    // The bubble kind comes from the edited event. The status does not: a failed edit marks the
    // message as failed even when its first version has reached the server.
    MessageView view{
        .event = event,
        .displayEvent = shown,
        .identity = messageIdentity(*event),
        .eventId = event->id,
        .senderId = event->sender,
        .senderName = userDisplayName(sender),
        .senderAvatar = sender.avatarUrl,
        .timestamp = event->time(),
        .isOwn = event->sender == room.client().userId(),
        .kind = bubbleKindFor(*shown),
        .status = timeline.failedEdit(*event) ? SendStatus::failed : event->status,
        .reactions = reactionsFor(*event, timeline),
    };
    // A redacted message keeps its sender, time, status and reactions; body, history, reply,
    // thread and poll stay at their defaults.
    if (view.kind == BubbleKind::redacted) return view;

    readContent(view, *shown);
    view.editHistory = editHistoryFor(*event, timeline);
    view.edited = !view.editHistory.isEmpty();
    view.replyPreview = replyPreviewFor(*event, timeline);
    view.thread = threadSummaryFor(*event, timeline);
    // Read from the original event, because the votes refer to its id.
    if (view.kind == BubbleKind::poll) view.poll = pollViewFor(*event, timeline);
    return view;
}

QList<ReceiptView> receiptsFor(const Event& event, const Room& room) {
    QList<ReceiptView> views;
    for (const Receipt& receipt : room.receipts().at(event.id)) {
        // Writing a message implies having read it, so the sender's receipt would tell nothing.
        if (receipt.userId == event.sender) continue;
        const Member reader = room.members().get(receipt.userId);
        views.append({.userId = reader.id, .displayName = reader.name(), .avatar = reader.avatarUrl});
    }
    return views;
}

QList<EventPtr> threadEvents(const Timeline& timeline, const EventId& root) {
    const EventPtr rootEvent = timeline.find(root);
    if (!rootEvent) return {};
    QList<EventPtr> events = timeline.related(rootEvent->id, relation_type::kThread);
    // Replies with equal server times keep the order in which the timeline gave them. The root is
    // added after the sort, so it stays first even if a reply carries an earlier time.
    std::ranges::stable_sort(events, {}, [](const EventPtr& event) { return event->originServerTs; });
    events.prepend(rootEvent);
    return events;
}

}  // namespace ostrel
