#include "features/call/remote_control/call_rc_account.h"

#include "base/error.h"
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

CallRcAccount::~CallRcAccount() = default;

void CallRcAccount::follow() {
    const std::optional<QString>& name = _calls.state().account;
    matrix::Client* client = name ? _accounts.state().find(*name) : nullptr;
    if (client == _client && (_account || !client)) return;
    _account.reset();
    _client = client;
    if (!client) return;
    _account = std::make_unique<OlmRcAccount>(*client);
    connect(_account.get(), &RcAccount::grantReceived, this, &RcAccount::grantReceived);
}

RcAccount& CallRcAccount::current() const {
    if (!_account || !_client) throw Error(QStringLiteral("No account holds a call"));
    return *_account;
}

bool CallRcAccount::encryptionReady() const {
    return _account && _client && _account->encryptionReady();
}

std::optional<QString> CallRcAccount::ownIdentity() const {
    if (!_account || !_client) return std::nullopt;
    return _account->ownIdentity();
}

std::optional<RcDevice> CallRcAccount::device(const QString& user, const QString& deviceId) const {
    if (!_account || !_client) return std::nullopt;
    return _account->device(user, deviceId);
}

Task<> CallRcAccount::refreshDevices(QString user) {
    return current().refreshDevices(std::move(user));
}

Task<> CallRcAccount::sendGrant(QString user, QString deviceId, Json content) {
    return current().sendGrant(std::move(user), std::move(deviceId), std::move(content));
}

}  // namespace ostrel::call
