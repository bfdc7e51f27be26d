/*
 * Keeps the rows of the account sheet in step with the accounts and carries out what is picked
 * there. Selecting and adding both go through `change`, which marks the sheet busy, awaits the
 * action, moves the router to the rooms and closes the sheet. The rows are rebuilt whenever the
 * accounts or a client's login state change.
 */
#include "features/auth/account_switcher_controller.h"

#include "core/matrix/accounts.h"
#include "core/overlays/overlays.h"
#include "core/router/locations.h"
#include "core/router/router.h"
#include "features/auth/auth_strings.h"
#include "matrix/client.h"

namespace ostrel {
namespace {

/// Switching rebuilds the pages and may take the sheet with them, so this does not belong to it.
Task<> showRoomsAfter(Task<> change, Router& router) {
    co_await std::move(change);
    // Reached only if the change succeeded; a failure passes up to the feedback and the route
    // stays as it was.
    router.go(kRoomsLocation);
}

}  // namespace

AccountSwitcherController::AccountSwitcherController(AccountsController& accounts, Router& router,
                                                     Overlays& overlays)
    : _accounts(accounts), _router(router), _overlays(overlays) {
    connect(&accounts, &AccountsController::changed, this, &AccountSwitcherController::refresh);
    accounts.forEachClient(this, [this](matrix::Client& client) {
        connect(&client, &matrix::Client::loginStateChanged, this, &AccountSwitcherController::refresh);
    });
    // The connections report later changes only, so the first rows are filled in here.
    refresh();
}

void AccountSwitcherController::select(const QString& name) {
    // The flag is tested before the task is even created, so a second tap starts no second switch.
    if (!_busy) change(_accounts.select(name));
}

void AccountSwitcherController::add() {
    if (!_busy) change(_accounts.add());
}

void AccountSwitcherController::openSettings() {
    close();
    _router.push(kSettingsLocation);
}

void AccountSwitcherController::refresh() {
    std::vector<AccountRow> rows;
    for (const auto& client : _accounts.state().clients) {
        // Slots without a login, such as one just added, are not accounts to switch to.
        if (!client->isLoggedIn()) continue;
        rows.push_back(
            {.name = client->name(),
             .title = client->userId().isEmpty() ? AuthStrings().account() : client->userId().toString(),
             .host = client->homeserver().host(),
             .isActive = client->name() == _accounts.state().activeName});
    }
    _rows.setRows(std::move(rows));
}

Detached AccountSwitcherController::change(Task<> action) {
    setBusy(true);
    // On success the sheet closes while still busy, so nothing more can be started from it. Only a
    // failure gives the controls back.
    if (co_await _overlays.runWithFeedback(this, showRoomsAfter(std::move(action), _router)))
        co_return close();
    setBusy(false);
}

void AccountSwitcherController::setBusy(bool busy) {
    if (assign(_busy, busy)) emit busyChanged();
}

}  // namespace ostrel
