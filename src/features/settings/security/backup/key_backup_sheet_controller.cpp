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
    controller->startBootstrap(crypto);
    const auto title = [](Strings strings) { return SecurityStrings(strings).keyBackup(); };
    co_await overlays.showOstrelSheet(sheet, title);
    if (co_await controller->stop()) co_await overlays.showOstrelSheet(sheet, title);
}

QString KeyBackupSheetController::recoveryKey() const {
    return _bootstrap && (_bootstrap->hasNewKey() || _stage == Stage::done) ? _bootstrap->recoveryKey()
                                                                            : QString();
}

Detached KeyBackupSheetController::startBootstrap(matrix::Crypto& crypto) {
    try {
        _bootstrap = co_await crypto.bootstrap();
    } catch (const std::exception& error) {
        showFailure(error);
        co_return show(Stage::failed);
    }
    advance();
}

Task<bool> KeyBackupSheetController::stop() {
    _isStopped = true;
    if (!_bootstrap || _stage == Stage::done || _stage == Stage::failed) co_return false;
    while (_bootstrap->state() == KeySetupState::working)
        co_await nextSignal(*_bootstrap, &Bootstrap::stateChanged);
    if (!_bootstrap->hasNewKey()) co_return false;
    show(_bootstrap->state() == KeySetupState::finished ? Stage::done : Stage::keyOnly);
    co_return true;
}

void KeyBackupSheetController::createKey() {
    if (_stage != Stage::create) return;
    show(Stage::progress);
    run(&Bootstrap::createKey);
}

void KeyBackupSheetController::unlockExisting(const QString& text) {
    if (_stage != Stage::askKey || text.trimmed().isEmpty()) return;
    run([secret = text.trimmed()](Bootstrap& bootstrap) { return bootstrap.unlock(secret); });
}

void KeyBackupSheetController::copyKey() {
    _clipboard.setText(recoveryKey());
    _overlays.showInfoSnack(KeyBackupSheetStrings().keyCopied());
}

void KeyBackupSheetController::advance() {
    if (_isStopped) return;
    const auto answer = [this](Step step) {
        show(Stage::progress);
        run(std::move(step));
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
        case KeySetupState::setUpCrossSigning: return answer(&Bootstrap::createCrossSigning);
        case KeySetupState::existingOnlineBackup: return answer(&Bootstrap::keepBackup);
        case KeySetupState::setUpOnlineBackup: return answer(&Bootstrap::createBackup);
        case KeySetupState::badStorage:
            _explanation = _error = KeyBackupSheetStrings().badStorage();
            return answer(&Bootstrap::giveUp);
    }
}

Detached KeyBackupSheetController::run(Step step) {
    if (std::exchange(_busy, true)) co_return;
    emit changed();
    try {
        co_await step(*_bootstrap);
    } catch (const matrix::UnreadableIdentityError&) {
        _error = KeyBackupSheetStrings().unreadableIdentity();
        // The question stands, and answering it again at once would only bring the same refusal.
        _isStopped = _isStopped || _bootstrap->state() == KeySetupState::setUpCrossSigning;
    } catch (const std::exception& error) {
        showFailure(error);
    }
    _busy = false;
    emit changed();
    advance();
}

void KeyBackupSheetController::showFailure(const std::exception& error) {
    _error = describeError(error);
    _explanation =
        dynamic_cast<const matrix::MatrixError*>(&error) ? KeyBackupSheetStrings().refused() : _error;
}

void KeyBackupSheetController::show(Stage stage) {
    if (assign(_stage, stage)) emit changed();
}

}  // namespace ostrel
