/*
 * Keeps two lists of session rows in step with the fetched devices, and runs the dialogs for
 * renaming, verifying and signing out. A change of the devices, the keys or the language leads to
 * `list`, which builds both lists anew. The sheet only reports what the user picked, and
 * `openSheet` carries it out after it has closed. Signing out one session or all others ends in
 * the same `signOut`, which asks first, then sends the request and refreshes.
 */
#include "features/settings/security/sessions/sessions_controller.h"

#include "core/overlays/overlays.h"
#include "core/utils/describe_error.h"
#include "features/settings/security/sessions/session_sheet_controller.h"
#include "features/settings/security/sessions/sessions_strings.h"
#include "features/settings/security/verification/verification_sheet_controller.h"
#include "matrix/client.h"
#include "matrix/crypto/crypto.h"
#include "views/settings.h"

namespace ostrel {

using matrix::Crypto;
using matrix::Device;

SessionsController::SessionsController(Services services) : _services(std::move(services)) {
    connect(_services.devices.get(), &ObservableBase::changed, this, &SessionsController::list);
    // A row's trust depends on the keys, so it has to be rebuilt when they change even if the
    // device list stays the same.
    if (const Crypto* crypto = Crypto::of(_services.client))
        connect(crypto, &Crypto::keysChanged, this, &SessionsController::list);
    Strings::installed().watch(this, [this](Strings) { list(); });
}

QString SessionsController::error() const {
    return _services.devices->error() ? describeError(_services.devices->error()) : QString();
}

bool SessionsController::hasEncryption() const {
    return Crypto::of(_services.client) != nullptr;
}

Detached SessionsController::openSheet(QString deviceId) {
    // This copy lives in the coroutine, so `device` still points to a valid entry after the sheet
    // closes, even if the devices were fetched again meanwhile.
    const QList<Device> devices = _services.devices->value().value_or(QList<Device>());
    const auto device = std::ranges::find(devices, deviceId, &Device::id);
    if (_busy || device == devices.end()) co_return;

    // The sheet calls this whenever it needs its row, so trust and language are looked up afresh,
    // while the device is the one copied here.
    const auto sheet = std::make_shared<SessionSheetController>(
        [&client = _services.client, device = *device](Strings strings) {
            return sessionRow(client, device, strings);
        });
    co_await _services.overlays.showOstrelSheet(View(views::settings::SessionSheet, sheet));
    // A sheet closed without a choice leaves `picked` empty, which equals none of the actions, so
    // nothing happens.
    if (sheet->picked() == SessionAction::rename) co_await rename(*device);
    if (sheet->picked() == SessionAction::signOut) co_await signOutOne(*device);
    // `rename` and `signOutOne` run their requests with feedback themselves; `verify` does not, so
    // it is wrapped here.
    if (sheet->picked() == SessionAction::verify)
        co_await _services.overlays.runWithFeedback(this, verify(deviceId));
}

Detached SessionsController::signOutOthers() {
    // The ids are collected before the question is asked. With three other sessions the warning
    // says 3 and exactly those three are deleted, even if a fourth is listed while the dialog is
    // open.
    QStringList ids;
    for (const SessionRow& row : _others.rows()) ids.append(row.id);
    if (_busy || ids.isEmpty()) co_return;
    co_await signOut(
        [count = int(ids.size())](Strings strings) {
            const SessionsStrings texts(strings);
            return SignOutTexts{texts.signOutOthersQuestion(), texts.signOutOthersWarning(count),
                                texts.signOutOthersConfirm(), texts.signOutOthersPassword(),
                                texts.signedOutOthers()};
        },
        [&account = _services.client.account(), ids](std::optional<Json> auth) {
            return account.deleteDevices(ids, auth);
        });
}

void SessionsController::list() {
    std::vector<SessionRow> current;
    std::vector<SessionRow> others;
    // Before the first fetch there is no value, and both lists become empty; `isLoaded` tells that
    // apart from an empty answer.
    for (const Device& device : _services.devices->value().value_or(QList<Device>())) {
        SessionRow row = sessionRow(_services.client, device, Strings::current());
        (row.isCurrent ? current : others).push_back(std::move(row));
    }
    _current.setRows(std::move(current));
    _others.setRows(std::move(others));
    // `loaded` and `error` are announced by this signal too, so it is sent even if the rows are
    // the same.
    emit changed();
}

Task<> SessionsController::rename(Device device) {
    const auto name = co_await _services.overlays.showTextPromptDialog([device](Strings strings) {
        const SessionsStrings texts(strings);
        return TextPromptOptions{
            .title = texts.rename(), .hintText = texts.sessionName(), .initialValue = device.displayName};
    });
    const SessionsStrings texts;
    if (!name) co_return;
    setBusy(true);
    // The devices are fetched again only if the rename succeeded.
    if (co_await _services.overlays.runWithFeedback(
            this, _services.client.account().renameDevice(device.id, *name), texts.renamed()))
        refresh();
    setBusy(false);
}

Task<> SessionsController::verify(QString deviceId) {
    // Read anew because the keys may have changed while the sheet was open. Only a session that
    // has keys and is not yet verified goes on to the verification.
    const SessionTrust trust = trustOf(_services.client, deviceId);
    if (trust == SessionTrust::verified) {
        _services.overlays.showInfoSnack(SessionsStrings().alreadyVerified());
        co_return;
    }
    if (trust == SessionTrust::unknown) {
        _services.overlays.showInfoSnack(SessionsStrings().noKeysYet());
        co_return;
    }
    const auto verification = co_await Crypto::of(_services.client)->verifyOwnDevice(deviceId);
    co_await showVerificationSheet(_services.overlays, verification);
}

Task<> SessionsController::signOutOne(Device device) {
    // This is no coroutine, so `device` is gone once it returns; the lambdas therefore own their
    // copies.
    return signOut(
        [device](Strings strings) {
            const SessionsStrings texts(strings);
            return SignOutTexts{texts.signOutOneQuestion(),
                                texts.signOutOneWarning(sessionName(device, strings)),
                                texts.signOutOneConfirm(), texts.signOutOnePassword(), texts.signedOutOne()};
        },
        [&account = _services.client.account(), id = device.id](std::optional<Json> auth) {
            return account.deleteDevice(id, auth);
        });
}

Task<> SessionsController::signOut(std::function<SignOutTexts(Strings)> texts, Reauth::Request request) {
    Overlays& overlays = _services.overlays;
    // The page is not busy while the question is open, and declining leaves everything as it was.
    if (!co_await overlays.showConfirmDialog([texts](Strings strings) {
            const SignOutTexts shown = texts(strings);
            return ConfirmOptions{
                .title = shown.question, .message = shown.warning, .confirmLabel = shown.confirmLabel};
        }))
        co_return;
    setBusy(true);
    const auto outcome = co_await overlays.runWithFeedback(
        this, _services.reauth.runWithReauth(
                  _services.client, this, [texts](Strings strings) { return texts(strings).passwordMessage; },
                  request, [](Strings strings) { return SessionsStrings(strings).confirmSignOut(); }));
    // Cleared before the outcome is checked, so that a sign-out that was not carried out also
    // leaves the page usable.
    setBusy(false);
    if (outcome != ReauthOutcome::carriedOut) co_return;
    overlays.showInfoSnack(texts(Strings::current()).success);
    refresh();
}

void SessionsController::setBusy(bool busy) {
    // Sends `changed` only when `assign` reports a new value.
    if (assign(_busy, busy)) emit changed();
}

}  // namespace ostrel
