/*
 * Carries out commands on a message and tells in a snack how they went. Forwarding and reporting
 * first wait for the user's answer and end silently when there is none. Forwarding, pinning,
 * reporting and deleting hand their task to `reportOutcome`, which turns its end or its exception
 * into a snack. The overlays are kept by reference across these waits, so they must outlive the
 * returned tasks.
 */
#include "features/chat/actions/message_commands.h"

#include "core/overlays/overlays.h"
#include "core/utils/describe_error.h"
#include "features/chat/actions/action_strings.h"
#include "features/chat/actions/forward_sheet.h"
#include "features/chat/actions/message_dialogs.h"
#include "features/chat/media/save_controller.h"
#include "matrix/client.h"
#include "matrix/rooms/room.h"
#include "matrix/rooms/room_actions.h"
#include "matrix/timeline/outbox.h"

namespace ostrel {
namespace {

using FailureText = QString (ActionStrings::*)(const QString&) const;

// Catches any `std::exception` that `action` throws while awaited, so the caller's task still ends
// normally. An empty `success` keeps a good outcome quiet.
Task<> reportOutcome(Overlays& overlays, Task<> action, QString success, FailureText failure) {
    try {
        co_await std::move(action);
        if (!success.isEmpty()) overlays.showInfoSnack(success);
    } catch (const std::exception&) {
        overlays.showInfoSnack((ActionStrings().*failure)(errorMessage(std::current_exception())));
    }
}

QString describe(AddStickerResult result) {
    switch (result) {
        case AddStickerResult::added: return ActionStrings().stickerAdded();
        case AddStickerResult::alreadyThere: return ActionStrings().stickerAlreadyThere();
        case AddStickerResult::noImage: return ActionStrings().noPictureToAdd();
    }
    // A new `AddStickerResult` needs a case above, since running into this is undefined behaviour.
    Q_UNREACHABLE();
}

}  // namespace

Task<> forwardMessage(Overlays& overlays, matrix::Client& client, matrix::EventPtr event) {
    matrix::Room* target = co_await pickForwardTarget(overlays, client);
    if (!target) co_return;
    co_await reportOutcome(overlays, forwardEvent(event, *target), ActionStrings().forwarded(),
                           &ActionStrings::couldNotForward);
}

// Not a coroutine, so the first snack shows at the call itself, before the returned task is
// awaited.
Task<> saveMessage(Overlays& overlays, AttachmentFiles& files, matrix::EventPtr event) {
    overlays.showInfoSnack(ActionStrings().saving());
    return saveAttachmentWithFeedback(files, overlays, event);
}

// The whole list is sent, not the change: with A and B pinned, pinning C sends A, B, C, and
// unpinning A sends B. Pinning what is already pinned adds no duplicate, but still sends the list
// and reports success.
Task<> pinMessage(Overlays& overlays, matrix::Room& room, matrix::EventId id, Pinning pinning) {
    QList<matrix::EventId> pinned = room.pinnedEvents();
    if (pinning == Pinning::unpin) {
        pinned.removeOne(id);
    } else if (!pinned.contains(id)) {
        pinned.append(id);
    }
    const QString success = pinning == Pinning::pin ? ActionStrings().pinned() : ActionStrings().unpinned();
    return reportOutcome(overlays, room.actions().setPinnedEvents(pinned), success,
                         &ActionStrings::couldNotPin);
}

Task<> reportMessage(Overlays& overlays, matrix::Room& room, matrix::EventId id) {
    const auto reason = co_await askReportReason(overlays);
    // An empty reason still reports; only a cancelled dialog stops here.
    if (!reason) co_return;
    co_await reportOutcome(overlays, room.actions().report(id, *reason), ActionStrings().reported(),
                           &ActionStrings::couldNotReport);
}

Task<> deleteMessage(Overlays& overlays, matrix::Room& room, matrix::EventPtr event, QString reason) {
    return reportOutcome(overlays, takeBack(room, *event, reason), {}, &ActionStrings::couldNotDelete);
}

Task<> addMessageToStickers(Overlays& overlays, StickerAdder add, matrix::EventPtr event) {
    const ActionStrings texts;
    const ConfirmOptions warning{.title = texts.storeUnencryptedTitle(),
                                 .message = texts.storeUnencryptedWarning(),
                                 .confirmLabel = texts.addToStickers()};
    // An encrypted attachment has its key and address under `file`, so only such a message asks
    // for consent first. Declining ends the command without a snack.
    if (event->content["file"].isObject() && !co_await overlays.showConfirmDialog(warning)) co_return;
    // `reportOutcome` does not fit here, because the success text depends on the result that the
    // task yields.
    try {
        overlays.showInfoSnack(describe(co_await add(event)));
    } catch (const std::exception& error) {
        overlays.showInfoSnack(describeError(error));
    }
}

Task<> takeBack(matrix::Room& room, const matrix::Event& event, const QString& reason) {
    // A failed message counts as unsent too. The outbox knows it by its transaction id, and
    // `reason` goes unused.
    const bool isUnsent =
        event.status == matrix::SendStatus::sending || event.status == matrix::SendStatus::failed;
    return isUnsent ? room.outbox().discard(event.transactionId()) : room.actions().redact(event.id, reason);
}

}  // namespace ostrel
