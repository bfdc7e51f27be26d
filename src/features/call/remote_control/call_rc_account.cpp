/*
 * Points the inherited encryption at the client that holds the running call, looking it up again
 * whenever the call state or the accounts change.
 */
#include "features/call/remote_control/call_rc_account.h"

#include "core/matrix/accounts.h"
#include "features/call/controller/call_controller.h"
#include "matrix/client.h"

namespace ostrel::call {

CallRcAccount::CallRcAccount(AccountsController& accounts, CallController& calls)
    : _accounts(accounts), _calls(calls) {
    connect(&calls, &CallController::stateChanged, this, &CallRcAccount::follow);
    connect(&accounts, &AccountsController::changed, this, &CallRcAccount::follow);
    follow();
}

void CallRcAccount::follow() {
    const std::optional<QString>& name = _calls.state().account;
    matrix::Client* held = name ? _accounts.state().find(*name) : nullptr;
    // No call gives null, which detaches; an unchanged client keeps its grant connection.
    if (held != client()) use(held);
}

}  // namespace ostrel::call
