/*
 * Sends attachments, locations and polls to a room and tells the user when that fails. A file
 * first passes confirm(), which yields a caption or nothing, then becomes an outgoing file and
 * goes through the room's outbox. All sending ends in reportingFailure(), which turns standard
 * exceptions into a report and a message, so callers do not see them.
 */
#include "features/chat/composer/attach/attachment_sender.h"

#include "core/analyse/nutzer_analyse.h"
#include "core/overlays/overlays.h"
#include "core/prefs/chat_prefs.h"
#include "core/utils/describe_error.h"
#include "features/chat/base/chat_strings.h"
#include "features/chat/composer/attach/attach_dialogs.h"
#include "features/chat/composer/attach/attach_strings.h"
#include "features/chat/composer/composer_strings.h"
#include "features/chat/polls/poll_events.h"
#include "matrix/rooms/room.h"

namespace ostrel {

using matrix::Room;
using matrix::SendResult;

namespace {

// The value for shrinkTo, set for pictures other than GIFs.
constexpr int kLongestImageSide = 1600;

matrix::OutgoingFile outgoingFileOf(const PickedAttachment& attachment, const QString& caption) {
    matrix::OutgoingFile file{.name = attachment.name,
                              .bytes = attachment.bytes,
                              .mimeType = matrix::guessMimeType(attachment.name, attachment.bytes)};
    if (attachment.isImage && file.mimeType != "image/gif") file.shrinkTo = kLongestImageSide;
    // The caption becomes the body of the event, while the file's name stays in its own field.
    // Without a caption no body is added here.
    if (!caption.isEmpty()) file.extraContent = Json::object({{"body", caption}});
    return file;
}

/// Also fails when the outbox gives up during an outage, but not when the user discards the file.
Task<SendResult> sendFile(Room& room, matrix::OutgoingFile file) {
    // Chosen here and not left to the outbox, so that the echo of this very file can be found
    // afterwards.
    const QString id = matrix::newTransactionId();
    const SendResult sent = co_await room.outbox().sendFile(std::move(file), {.transactionId = id});
    const auto isItsEcho = [&id](const matrix::EventPtr& echo) { return echo->transactionId() == id; };
    // No result has two causes. If the echo is still in the outbox, delivery was given up and this
    // counts as an error; if it is gone, the user discarded the file and the empty result is
    // returned quietly.
    if (!sent && std::ranges::any_of(room.outbox().echoes(), isItsEcho))
        throw Error(ChatStrings().notDelivered());
    co_return sent;
}

}  // namespace

const Provider<AttachmentSender> attachmentSenderProvider([](ProviderScope& scope) {
    return std::make_unique<AttachmentSender>(scope.get(overlaysProvider), scope.get(chatPrefsProvider),
                                              scope.get(nutzerAnalyseProvider));
});

// Tests whether there is a caption, not whether it has text: an empty one still sends, and only a
// missing one stops.
Task<> AttachmentSender::sendAttachment(Room& room, PickedAttachment attachment, QPointer<QObject> view) {
    if (const auto caption = co_await confirm(attachment, view))
        co_await reportingFailure(sendFile(room, outgoingFileOf(attachment, *caption)));
}

// Works one by one in the given order, each waiting for the one before. A refused or failed
// attachment does not stop the rest, since a refusal just returns and a failure is reported
// further down.
Task<> AttachmentSender::sendAttachments(Room& room, QList<PickedAttachment> attachments,
                                         QPointer<QObject> view) {
    while (!attachments.isEmpty()) co_await sendAttachment(room, attachments.takeFirst(), view);
}

Task<> AttachmentSender::sendLocation(Room& room, PickedLocation location) {
    return reportingFailure(room.outbox().sendMessage(location.toMessageContent()));
}

Task<> AttachmentSender::sendPollDraft(Room& room, PollDraft poll) {
    const PollChoice choice = poll.allowMultiple ? PollChoice::multiple : PollChoice::single;
    return reportingFailure(sendPoll(room, poll.question, poll.answers, choice));
}

// Yields the caption to send with, empty for none, or nothing to call it off. Pictures ask
// whatever the preference says; other files ask only if it is set.
Task<std::optional<QString>> AttachmentSender::confirm(PickedAttachment attachment, QPointer<QObject> view) {
    if (!attachment.isImage && !_prefs.prefs().confirmBeforeSendingFiles) co_return QString();
    // There is nowhere left to ask, so this counts as a refusal. Files that need no question have
    // already returned above and are sent even without the view.
    if (!view) co_return std::nullopt;
    if (attachment.isImage) co_return co_await confirmImageSend(_overlays, attachment);

    const bool confirmed =
        co_await _overlays.showConfirmDialog({.title = AttachStrings().sendFile(attachment.name),
                                              .message = AttachStrings().sendFileMessage(),
                                              .confirmLabel = ComposerStrings().send(),
                                              .destructive = false});
    // The view is checked again because it may have gone while the dialog was open.
    co_return confirmed&& view ? std::optional(QString()) : std::nullopt;
}

// Takes the task and awaits it inside the try block, so that errors thrown while sending arrive
// here. A result that is merely empty passes without a message.
Task<> AttachmentSender::reportingFailure(Task<SendResult> sending) {
    try {
        co_await std::move(sending);
    } catch (const std::exception& error) {
        _analyse.meldeBehandelt("anhang", error, Json::object({{"art", "senden"}}));
        // Detached, so the caller goes on, perhaps to the next attachment, without waiting for the
        // message to disappear.
        _overlays.showSnack({.text = AttachStrings().sendFailed(describeError(error)), .isError = true})
            .detach();
    }
}

}  // namespace ostrel
