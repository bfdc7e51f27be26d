/*
 * Shows why a room key has not arrived and returns what the user wants to do about it.
 * `showKeyRequestSheet` hands the result to a controller, waits until the sheet closes and then
 * reads the controller's choice. The blocks and the offered buttons are all derived from the same
 * hints and error.
 */
#include "features/chat/keys/key_request_sheet.h"

#include "core/overlays/overlays.h"
#include "core/utils/describe_error.h"
#include "features/chat/keys/key_strings.h"
#include "views/chat/keys.h"

namespace ostrel {
namespace {

// Fills the block in the order icon, tone, title, body. Only `waiting` uses `otherSessions`. Each
// new hint needs a case here, since the end of the switch must not be reached.
KeyRequestBlock hintBlock(KeyRequestHint hint, const QStringList& otherSessions) {
    const KeyStrings texts;
    switch (hint) {
        case KeyRequestHint::encryptionOff:
            return {"lock_open", "danger", texts.encryptionOff(), texts.encryptionOffBody()};
        case KeyRequestHint::notRequestable:
            return {"block", "textMuted", texts.notRequestable(), texts.notRequestableBody()};
        case KeyRequestHint::unverifiedSession:
            return {"verified_user_outlined", "warning", texts.unverifiedSession(),
                    texts.unverifiedSessionBody()};
        case KeyRequestHint::backupLocked:
            return {"key_off", "warning", texts.backupLocked(), texts.backupLockedBody()};
        case KeyRequestHint::noOtherSession:
            return {"devices_other", "warning", texts.noOtherSession(), texts.noOtherSessionBody()};
        case KeyRequestHint::waiting:
            return {"hourglass_top", "accent", texts.waiting(), texts.waitingBody(otherSessions.join(", "))};
    }
    Q_UNREACHABLE();
}

}  // namespace

Task<std::optional<KeyRequestAction>> showKeyRequestSheet(Overlays& overlays, KeyRequestResult result) {
    // Shared between the view and this coroutine, because the choice is read after the sheet has
    // closed.
    const auto controller = std::make_shared<KeyRequestController>(std::move(result));
    co_await overlays.showOstrelSheet(View(views::chat::keys::KeyRequestSheet, controller),
                                      KeyStrings().keyNotHereYet());
    co_return controller->choice();
}

QList<KeyRequestBlock> KeyRequestController::blocks() const {
    QList<KeyRequestBlock> blocks;
    // The error comes first and does not replace the hints: an error with two hints gives three
    // blocks.
    if (_result.error)
        blocks.append({"error_outline", "danger", KeyStrings().requestNotSent(describeError(_result.error))});
    for (const KeyRequestHint hint : _result.hints) blocks.append(hintBlock(hint, _result.otherSessions));
    return blocks;
}

bool KeyRequestController::offersSecurity() const {
    return _result.hints.contains(KeyRequestHint::unverifiedSession) ||
           _result.hints.contains(KeyRequestHint::backupLocked);
}

bool KeyRequestController::offersAskingAgain() const {
    // A request that could not be sent can be repeated whatever the hints say. With
    // `encryptionOff` or `notRequestable` alone, neither this nor security is offered.
    return _result.error || _result.hints.contains(KeyRequestHint::waiting) ||
           _result.hints.contains(KeyRequestHint::noOtherSession);
}

void KeyRequestController::choose(KeyRequestAction action) {
    // Stored before closing, because closing is what lets `showKeyRequestSheet` go on and read it.
    _choice = action;
    close();
}

}  // namespace ostrel
