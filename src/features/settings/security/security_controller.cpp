/*
 * Feeds the security page: it sums up encryption, key backup, diagnostics and ignored users for
 * QML, and starts the actions on them. Getters work from the watched backup value and the client,
 * and `backup` reduces them to one state that selects the description. Most actions go through
 * `whileBusy`, which holds the busy flag while the overlays run the task and report its result.
 * The backup value is invalidated after setup or restore so that the page does not go on showing
 * the old state.
 */
#include "features/settings/security/security_controller.h"

#include "core/overlays/overlays.h"
#include "core/ports/report_port.h"
#include "core/utils/describe_error.h"
#include "features/settings/security/backup/key_backup_sheet_controller.h"
#include "features/settings/security/security_strings.h"
#include "features/settings/security/verification/verification_sheet_controller.h"
#include "matrix/account/users.h"
#include "matrix/client.h"
#include "matrix/crypto/crypto.h"

namespace ostrel {

using matrix::Crypto;

SecurityController::SecurityController(Services services)
    : _services(std::move(services)), _diagnostics(_services.reports.diagnosticsSection()) {
    connect(&_services.reports, &Port::changed, this, [this] {
        // The section is kept as a copy, so it is fetched again before QML is told to read it.
        _diagnostics = _services.reports.diagnosticsSection();
        emit diagnosticsChanged();
    });
    connect(_services.backup.get(), &ObservableBase::changed, this, &SecurityController::changed);
    connect(&Strings::installed(), &ObservableBase::changed, this, &SecurityController::changed);
    _services.ignored->watch(this, [this](const QList<matrix::UserId>& users) {
        // The whole list is rebuilt on each change, with the user ID as the row's key.
        std::vector<SettingsRow> rows;
        for (const matrix::UserId& user : users) rows.push_back({.id = user.toString()});
        _ignoredUsers.setRows(std::move(rows));
    });
}

bool SecurityController::hasEncryption() const {
    // A null `Crypto` is how a client without encryption shows itself, so the code here tests for
    // it before using one.
    return Crypto::of(_services.client) != nullptr;
}

QString SecurityController::deviceId() const {
    return _services.client.deviceId().isEmpty() ? QString("—") : _services.client.deviceId();
}

QString SecurityController::sessionKey() const {
    const Crypto* crypto = Crypto::of(_services.client);
    // Three outcomes: a text for no encryption, another for a key that is still empty, and
    // otherwise the key itself.
    if (!crypto) return SecurityStrings().needsEncryption();
    const QString& key = crypto->directory().own.ed25519;
    return key.isEmpty() ? SecurityStrings().notPublished() : key;
}

SecurityController::Backup SecurityController::backup() const {
    // A value wins over an error: if both are there, the known status is still shown. Only without
    // a value does an error mean `failed`, and its absence `loading`.
    if (!_services.backup->value()) return _services.backup->error() ? Backup::failed : Backup::loading;
    if (!status().available) return Backup::unavailable;
    if (!status().version) return Backup::missing;
    // The order of the checks matters, each narrowing the last. A backup that is available and has
    // a version, but whose keys are not cached, ends here as `locked`.
    return status().keysCached ? Backup::on : Backup::locked;
}

QString SecurityController::backupError() const {
    return _services.backup->error() ? describeError(_services.backup->error()) : QString();
}

QString SecurityController::backupHeadline() const {
    return status().headline(Strings::current());
}

QString SecurityController::backupDescription() const {
    const SecurityStrings texts;
    switch (backup()) {
        case Backup::unavailable: return texts.backupUnavailable();
        case Backup::missing: return status().error.value_or(texts.backupOff());
        case Backup::locked: return texts.backupLocked();
        // Reading `version` unchecked is valid only because `backup()` yields `on` after having
        // found one. An unknown count is shown as 0.
        case Backup::on: return texts.backupOn(int(status().count.value_or(0)), *status().version);
        case Backup::loading:
        case Backup::failed: break;
    }
    return {};
}

Detached SecurityController::setUpBackup() {
    Crypto* crypto = Crypto::of(_services.client);
    if (!crypto) co_return;
    co_await showKeyBackupSheet(_services.overlays, _services.clipboard, *crypto);
    // Done however the sheet ended, since a run closed early may already have stored something.
    _services.backup->invalidate();
}

Detached SecurityController::restoreBackup() {
    if (!hasEncryption()) co_return;
    const auto typed = co_await _services.overlays.showTextPromptDialog([](Strings strings) {
        const SecurityStrings texts(strings);
        return TextPromptOptions{
            .title = texts.restoreTitle(),
            .message = texts.restoreMessage(),
            .hintText = texts.recoveryKey(),
            .confirmLabel = texts.restore(),
            .obscureText = true,
            .revealable = true,
            .trimsObscuredText = true,
        };
    });
    const SecurityStrings texts;
    // Encryption is tested again because the prompt may stay open for long, and `restore` uses the
    // `Crypto` without a test of its own.
    if (!typed || !hasEncryption()) co_return;
    co_await whileBusy(restore(*typed), texts.restored());
    _services.backup->invalidate();
}

Detached SecurityController::verifyThisSession() {
    // `verifyAgainstOthers` dereferences the `Crypto` unchecked and relies on this test.
    if (!_busy && hasEncryption()) co_await whileBusy(verifyAgainstOthers());
}

// Takes the ID by value, since a coroutine that suspends could outlive a referenced argument.
Detached SecurityController::unignore(QString userId) {
    if (!_busy)
        co_await whileBusy(_services.client.users().unignore(matrix::UserId(userId)),
                           SecurityStrings().unignored(userId));
}

Task<> SecurityController::restore(QString recoveryKeyOrPassphrase) {
    co_await Crypto::of(_services.client)->restoreBackup(recoveryKeyOrPassphrase);
}

Task<> SecurityController::verifyAgainstOthers() {
    Crypto& crypto = *Crypto::of(_services.client);
    // The directory is refreshed first, so that a session signed in elsewhere a moment ago is
    // counted below.
    co_await crypto.refreshDevices({_services.client.userId()});
    if (crypto.directory().otherOwnDevices().isEmpty()) {
        _services.overlays.showInfoSnack(SecurityStrings().noOtherSessions());
        co_return;
    }
    const auto verification = co_await crypto.verifyOwnDevice();
    co_await showVerificationSheet(_services.overlays, verification);
}

Task<> SecurityController::whileBusy(Task<> action, QString success) {
    const auto setBusy = [this](bool busy) {
        if (assign(_busy, busy)) emit changed();
    };
    setBusy(true);
    // Clears the flag when this scope is left, also if the awaited call throws; otherwise the page
    // could stay busy for good.
    const Finally idle(this, [setBusy] { setBusy(false); });
    co_await _services.overlays.runWithFeedback(this, std::move(action), success);
}

}  // namespace ostrel
