/*
 * Shows account trouble as error snacks, started and left to run without anyone awaiting them. One
 * function reports the accounts that are already unreadable when it is called, then listens for
 * sessions that are revoked later. The other follows the sync status of the clients it is handed
 * and reports failures of the store. The connections use the overlays as their context object and
 * end with it, while `accounts` is captured by reference and has to outlive them.
 */
#include "features/auth/account_notices.h"

#include "core/matrix/accounts.h"
#include "core/overlays/overlays.h"
#include "features/auth/auth_strings.h"
#include "matrix/client.h"
#include "matrix/errors.h"
#include "matrix/sync/sync_loop.h"

namespace ostrel {
namespace {

constexpr Duration kNoticeTime = 30s;

Detached announce(Overlays& overlays, QString text) {
    co_await overlays.showSnack({.text = text, .isError = true, .duration = kNoticeTime});
}

// An exception_ptr shows its type only when rethrown, hence the throw and catch for a plain yes or
// no. A status without an error falls through to false.
bool isStoreFailure(const matrix::SyncStatus& status) {
    try {
        if (status.error) std::rethrow_exception(status.error);
    } catch (const matrix::StoreError&) {
        return true;
    } catch (const std::exception&) {
        // Trouble with the connection has its own banner.
    }
    return false;
}

}  // namespace

void announceLostAccounts(AccountsController& accounts, Overlays& overlays) {
    QStringList unreadable;
    // An account whose owner is not known is listed by its slot name instead, so the message has
    // no gaps.
    for (const QString& name : accounts.state().unreadableNames)
        unreadable.append(accounts.ownerOf(name).isEmpty() ? name : accounts.ownerOf(name));
    if (!unreadable.isEmpty()) announce(overlays, AuthStrings().accountsUnreadable(unreadable.join(", ")));

    QObject::connect(&accounts, &AccountsController::sessionRevoked, &overlays, [&](const QString& name) {
        // The active account is left out because LoginController shows that revocation on its own
        // screen.
        if (name != accounts.state().activeName)
            announce(overlays, AuthStrings().sessionRevoked(accounts.ownerOf(name)));
    });
}

void announceStoreFailures(AccountsController& accounts, Overlays& overlays) {
    accounts.forEachClient(&overlays, [&overlays](matrix::Client& client) {
        QObject::connect(&client.sync(), &matrix::SyncLoop::statusChanged, &overlays,
                         [&overlays, isKnown = false](const matrix::SyncStatus& status) mutable {
                             // The flag lives in the lambda, so each client has its own. Three
                             // failures in a row give one snack; a finished sync clears the flag,
                             // and the next failure is announced again.
                             if (status.phase == matrix::SyncPhase::finished) isKnown = false;
                             if (isStoreFailure(status) && !std::exchange(isKnown, true))
                                 announce(overlays, AuthStrings().syncNotStored(errorMessage(status.error)));
                         });
    });
}

}  // namespace ostrel
