/*
 * Shows one verification in a sheet and turns its phases into the stages that the sheet draws.
 * When the phase changes, `follow` stores the new stage and emits `changed`, after which the
 * texts, emoji and numbers are read straight from the verification. The user's answers go through
 * `act`, which runs one step at a time and can close the sheet afterwards. `showVerificationSheet`
 * spans the whole life of the sheet and cancels the verification at its end.
 */
#include "features/settings/security/verification/verification_sheet_controller.h"

#include "core/overlays/overlays.h"
#include "features/settings/security/verification/sas_emoji.h"
#include "features/settings/security/verification/verification_strings.h"
#include "matrix/crypto/background_job.h"
#include "matrix/crypto/verification/verification.h"
#include "views/settings.h"

namespace ostrel {
namespace {

using matrix::Verification;
using matrix::VerificationPhase;
using Stage = VerificationSheetController::Stage;

Stage stageOf(VerificationPhase phase) {
    switch (phase) {
        case VerificationPhase::incomingRequest: return Stage::incomingRequest;
        case VerificationPhase::chooseMethod: return Stage::chooseMethod;
        case VerificationPhase::compareEmoji: return Stage::compare;
        case VerificationPhase::unlockStorage: return Stage::unlockStorage;
        case VerificationPhase::verified: return Stage::verified;
        case VerificationPhase::cancelled: return Stage::cancelled;
        // Both phases wait for something other than the user, so they share one stage. There is no
        // `default`, which lets a compiler warn about a phase that is not handled.
        case VerificationPhase::waitingForAccept:
        case VerificationPhase::waitingForKeys: break;
    }
    return Stage::waiting;
}

}  // namespace

Task<> showVerificationSheet(Overlays& overlays, matrix::VerificationPtr verification,
                             VerificationOrigin origin) {
    const View sheet(views::settings::VerificationSheet,
                     std::make_shared<VerificationSheetController>(overlays, verification));
    co_await overlays.showOstrelSheet(sheet, [origin](Strings strings) {
        const VerificationStrings texts(strings);
        return origin == VerificationOrigin::incoming ? texts.incomingTitle() : texts.outgoingTitle();
    });
    // Reached however the sheet was closed, also after a finished verification. It is not awaited,
    // so the caller does not wait for the result.
    matrix::runUnattended("Cancelling a verification", verification->cancel());
}

QString verificationCancelReason(const QString& code, Strings strings) {
    using namespace matrix::cancel_code;
    const VerificationStrings texts(strings);
    if (code == kUser) return texts.cancelledByUser();
    if (code == kTimeout) return texts.cancelledByTimeout();
    if (code == kUnexpectedMessage) return texts.cancelledOutOfStep();
    if (code == kInvalidMessage || code == kUnknownMethod) return texts.cancelledNotUnderstood();
    if (code == kKeyMismatch || code == kMismatchedSas || code == kMismatchedCommitment)
        return texts.cancelledByMismatch();
    if (code == kInvalidKey) return texts.cancelledByInvalidKey();
    if (code == kAccepted) return texts.cancelledByOtherAnswer();
    // Any code not listed above also ends here.
    return texts.cancelledByOtherDevice();
}

VerificationSheetController::VerificationSheetController(Overlays& overlays,
                                                         matrix::VerificationPtr verification)
    : _overlays(overlays), _verification(std::move(verification)) {
    connect(_verification.get(), &Verification::phaseChanged, this, &VerificationSheetController::follow);
    // Noted as soon as closing is requested, so that later phases do not change the sheet while it
    // leaves.
    connect(this, &OverlayController::closeRequested, this, [this] { _isClosing = true; });
    // The stage stays the same, but `follow` emits `changed`, and that makes the sheet read its
    // texts in the new language.
    Strings::installed().watch(this, [this](Strings) { follow(); });
}

QString VerificationSheetController::requestText() const {
    const Verification::Channel& other = _verification->channel();
    const VerificationStrings texts;
    // The device is named only if the channel knows it.
    return other.deviceId.isEmpty() ? texts.requestText(other.user.toString())
                                    : texts.requestFromDeviceText(other.user.toString(), other.deviceId);
}

QVariantList VerificationSheetController::emoji() const {
    QVariantList emoji;
    for (const int position : _verification->shortString().emoji)
        emoji.append(QVariant::fromValue(SasEmoji::at(position)));
    return emoji;
}

QString VerificationSheetController::numbers() const {
    QStringList numbers;
    // The order is kept, as both sides compare it: 1234, 5678 and 9012 become "1234 · 5678 ·
    // 9012".
    for (const int number : _verification->shortString().numbers) numbers.append(QString::number(number));
    return numbers.join(u" · ");
}

QString VerificationSheetController::cancelReason() const {
    return verificationCancelReason(_verification->cancelCode(), Strings::current());
}

void VerificationSheetController::accept() {
    act(&Verification::accept);
}

void VerificationSheetController::decline() {
    act(&Verification::decline, Then::close);
}

void VerificationSheetController::start() {
    act(&Verification::startEmoji);
}

void VerificationSheetController::confirmMatch() {
    act(&Verification::confirmMatch);
}

void VerificationSheetController::rejectMatch() {
    act(&Verification::rejectMatch, Then::close);
}

void VerificationSheetController::skipUnlocking() {
    act(&Verification::skipUnlocking);
}

void VerificationSheetController::cancel() {
    act([](Verification& verification) { return verification.cancel(); }, Then::close);
}

Detached VerificationSheetController::act(std::function<Task<>(Verification&)> step, Then then) {
    // Sets the flag and tests its old value in one go, so a second tap while a step is running is
    // dropped.
    if (std::exchange(_busy, true)) co_return;
    emit busyChanged();
    // Set before the step runs, because the step can change the phase itself: declining could
    // otherwise show the cancelled stage just before the sheet closes.
    _isClosing = then == Then::close;
    co_await _overlays.runWithFeedback(this, step(*_verification));
    _busy = false;
    emit busyChanged();
    // The outcome of the step is not looked at, so the sheet also closes after a step whose
    // failure was reported.
    if (then == Then::close) close();
}

void VerificationSheetController::follow() {
    // Keeps the last stage on screen while the sheet closes.
    if (_isClosing) return;
    _stage = stageOf(_verification->phase());
    emit changed();
}

}  // namespace ostrel
