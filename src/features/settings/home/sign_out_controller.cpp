/*
 * Runs the sign-out as one coroutine: collect the risks, ask the user, then log out. assessRisks()
 * looks at the key backup and then at the password store, and its result fills the warnings and
 * chooses the label of the confirm button. The busy flag covers the two stretches of work but not
 * the wait for the answer.
 */
#include "features/settings/home/sign_out_controller.h"

#include "base/async.h"
#include "core/matrix/generated_password_store.h"
#include "core/overlays/overlays.h"
#include "features/settings/data/key_backup_status.h"
#include "features/settings/home/settings_home_strings.h"
#include "matrix/client.h"
#include "views/settings.h"

namespace ostrel {

Detached SignOutController::signOut() {
    if (_busy) co_return;
    Overlays& overlays = _services.overlays;

    setBusy(true);
    const auto risks = co_await overlays.runWithFeedback(this, assessRisks());
    setBusy(false);
    // Without a result there is nothing to base the question on, so the sign-out ends here and the
    // account stays signed in.
    if (!risks) co_return;

    const SettingsHomeStrings texts;
    const bool confirmed = co_await overlays.showConfirmDialog({
        .title = texts.signOutQuestion(),
        .content = View(views::settings::SignOutWarnings, *risks),
        .confirmLabel = (*risks)->any() ? texts.signOutAnyway() : texts.signOut(),
        .destructive = true,
    });
    if (!confirmed) co_return;

    setBusy(true);
    co_await overlays.runWithFeedback(this, _services.logout());
    setBusy(false);
}

Task<std::shared_ptr<SignOutRisks>> SignOutController::assessRisks() {
    auto risks = std::make_shared<SignOutRisks>();
    risks->keyWarning = co_await keyWarning();
    // A stored generated password is taken as the sign that the user has no own one.
    risks->hasNoOwnPassword = (co_await _services.passwords.read(_services.client.userId())).has_value();
    co_return risks;
}

// No warning if backup is unavailable or a version exists. Otherwise an error or a timeout after 4
// s gives "not checked", and a clean answer without a version gives "not backed up". Other
// exceptions pass on to signOut().
Task<QString> SignOutController::keyWarning() {
    const SettingsHomeStrings texts;
    try {
        const auto status =
            co_await withTimeout(_services.clock, kBackupCheckLimit, fetchKeyBackupStatus(_services.client));
        if (!status.available || status.version) co_return {};
        co_return status.error ? texts.backupNotChecked() : texts.keysNotBackedUp();
    } catch (const TimeoutError&) {
        co_return texts.backupNotChecked();
    }
}

void SignOutController::setBusy(bool busy) {
    if (assign(_busy, busy)) emit busyChanged();
}

}  // namespace ostrel
