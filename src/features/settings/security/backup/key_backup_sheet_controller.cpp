/*
 * Runs the key backup sheet on top of a `Bootstrap`, whose state decides what happens next.
 * `advance` maps that state either to a stage shown to the user or to an answer given at once;
 * `run` carries out the answer and calls `advance` again, so the two form a loop that ends at a
 * stage needing the user or at a final one. Closing the sheet stops the loop, and the sheet is
 * shown a second time if a new key would otherwise be lost from view.
 */
#include "features/settings/security/backup/key_backup_sheet_controller.h"

#include "base/async.h"
#include "core/overlays/overlays.h"
#include "core/utils/describe_error.h"
#include "features/settings/security/backup/key_backup_sheet_strings.h"
#include "features/settings/security/security_strings.h"
#include "matrix/crypto/bootstrap.h"
#include "matrix/crypto/crypto.h"
#include "matrix/errors.h"
#include "platform/clipboard.h"
#include "views/settings.h"

namespace ostrel {

using matrix::Bootstrap;
using matrix::KeySetupState;

Task<> showKeyBackupSheet(Overlays& overlays, Clipboard& clipboard, matrix::Crypto& crypto) {
    const auto controller = std::make_shared<KeyBackupSheetController>(overlays, clipboard);
    const View sheet(views::settings::KeyBackupSheet, controller);
    // Not awaited: the bootstrap goes on while the sheet is open, and its failures are turned into
    // a stage rather than thrown here.
    controller->startBootstrap(crypto);
    const auto title = [](Strings strings) { return SecurityStrings(strings).keyBackup(); };
    co_await overlays.showOstrelSheet(sheet, title);
    // `stop` sets the stage before it yields true, so the same sheet reopens with the key already
    // in place.
    if (co_await controller->stop()) co_await overlays.showOstrelSheet(sheet, title);
}

KeyBackupSheetController::KeyBackupSheetController(Overlays& overlays, Clipboard& clipboard)
    : _overlays(overlays), _clipboard(clipboard) {
    Strings::installed().watch(this, [this](Strings) { emit changed(); });
}

QString KeyBackupSheetController::recoveryKey() const {
    // A key the user typed is withheld until `done`, while a newly made one shows at any stage.
    // Without a bootstrap the result is empty.
    return _bootstrap && (_bootstrap->hasNewKey() || _stage == Stage::done) ? _bootstrap->recoveryKey()
                                                                            : QString();
}

Detached KeyBackupSheetController::startBootstrap(matrix::Crypto& crypto) {
    try {
        _bootstrap = co_await crypto.bootstrap();
    } catch (const std::exception&) {
        // `_bootstrap` is still null on this path, which is why `showFailure` tests it before use.
        showFailure(std::current_exception());
        co_return show(Stage::failed);
    }
    advance();
}

Task<bool> KeyBackupSheetController::stop() {
    // Set before the first wait, so that when the running step ends, its call to `advance` returns
    // without starting another.
    _isStopped = true;
    if (!_bootstrap || _stage == Stage::done || _stage == Stage::failed) co_return false;
    // A loop, since a state change may leave the state at `working`.
    while (_bootstrap->state() == KeySetupState::working)
        co_await nextSignal(*_bootstrap, &Bootstrap::stateChanged);
    if (!_bootstrap->hasNewKey()) co_return false;
    // Calls `show` directly, as `advance` no longer does anything once stopped. A run that had
    // finished shows as `done`, one cut short as `keyOnly`.
    show(_bootstrap->state() == KeySetupState::finished ? Stage::done : Stage::keyOnly);
    co_return true;
}

void KeyBackupSheetController::createKey() {
    // Leaving the `create` stage in the next line makes a second press fall out here.
    if (_stage != Stage::create) return;
    show(Stage::progress);
    run(&Bootstrap::createKey, Writes::yes);
}

// The stage stays at `askKey` while the key is tried, so the input remains in view; a second press
// meanwhile is dropped by `_busy` in `run`. Surrounding spaces are cut: " abc " is tried as "abc",
// and a blank text is ignored.
void KeyBackupSheetController::unlockExisting(const QString& text) {
    if (_stage != Stage::askKey || text.trimmed().isEmpty()) return;
    // Unlocking the default key also signs this session with it.
    run([secret = text.trimmed()](Bootstrap& bootstrap) { return bootstrap.unlock(secret); }, Writes::yes);
}

void KeyBackupSheetController::copyKey() {
    _clipboard.setSecretText(recoveryKey());
    _overlays.showInfoSnack(KeyBackupSheetStrings().keyCopied());
}

void KeyBackupSheetController::advance() {
    if (_isStopped) return;
    const auto answer = [this](Step step, Writes writes = Writes::no) {
        show(Stage::progress);
        run(std::move(step), writes);
    };
    switch (_bootstrap->state()) {
        case KeySetupState::working: return;
        case KeySetupState::newStorageKey: return show(Stage::create);
        case KeySetupState::unlockOldKeys:
        case KeySetupState::openExistingKey: return show(Stage::askKey);
        case KeySetupState::failed: return show(Stage::failed);
        case KeySetupState::finished: return show(Stage::done);
        case KeySetupState::existingStorageFound: return answer(&Bootstrap::keepStorage);
        case KeySetupState::useExistingKey: return answer(&Bootstrap::useExistingKey);
        case KeySetupState::existingCrossSigning: return answer(&Bootstrap::keepCrossSigning);
        case KeySetupState::setUpCrossSigning: return answer(&Bootstrap::createCrossSigning, Writes::yes);
        case KeySetupState::existingOnlineBackup: return answer(&Bootstrap::keepBackup);
        case KeySetupState::setUpOnlineBackup: return answer(&Bootstrap::createBackup, Writes::yes);
        case KeySetupState::badStorage:
            // Set before the step runs, since a step that succeeds leaves `_error` as it is.
            _error = KeyBackupSheetStrings().badStorage();
            return answer(&Bootstrap::giveUp);
    }
}

Detached KeyBackupSheetController::run(Step step, Writes writes) {
    // A step asked for while another runs is dropped, not queued.
    if (std::exchange(_busy, true)) co_return;
    emit changed();
    try {
        co_await step(*_bootstrap);
        // Reached only if the step did not throw. Once true it stays true, so a later step with
        // `Writes::no` cannot reset it.
        _hasWritten = _hasWritten || writes == Writes::yes;
    } catch (const matrix::UnreadableIdentityError&) {
        _error = KeyBackupSheetStrings().unreadableIdentity();
        // The question stands, and answering it again at once would only bring the same refusal.
        _isStopped = _isStopped || _bootstrap->state() == KeySetupState::setUpCrossSigning;
    } catch (const std::exception&) {
        showFailure(std::current_exception());
    }
    // Has to be cleared before `advance`, which may call `run` again; with the flag still set,
    // that step would be dropped and the loop would stall.
    _busy = false;
    emit changed();
    advance();
}

void KeyBackupSheetController::showFailure(std::exception_ptr failure) {
    _error = std::move(failure);
    // The step that makes a new key may have stored it before the server refused the rest.
    _hasWritten = _hasWritten || (_bootstrap && _bootstrap->hasNewKey());
}

QString KeyBackupSheetController::error() const {
    // A fixed text is returned as stored, while an exception is described anew on each call and so
    // can follow a change of language.
    if (const auto* fixed = std::get_if<QString>(&_error)) return *fixed;
    if (const auto* failure = std::get_if<std::exception_ptr>(&_error)) return describeError(*failure);
    return {};
}

QString KeyBackupSheetController::explanation() const {
    const auto* failure = std::get_if<std::exception_ptr>(&_error);
    // Once something has been stored, the plain refusal text would be untrue, so the detailed
    // error is given instead.
    if (!failure || _hasWritten) return error();
    try {
        // Rethrown only to sort it by type: a `MatrixError` gets the refusal text, and anything
        // else falls through to `error()`.
        std::rethrow_exception(*failure);
    } catch (const matrix::MatrixError&) {
        // Told plainly only while it is true: the refusal came before this run stored anything.
        return KeyBackupSheetStrings().refused();
    } catch (...) {
    }
    return error();
}

void KeyBackupSheetController::show(Stage stage) {
    if (assign(_stage, stage)) emit changed();
}

}  // namespace ostrel
