#pragma once

#include <memory>

#include <QPointer>

#include "features/call/remote_control/olm_rc_account.h"

namespace ostrel {
class AccountsController;
}

namespace ostrel::call {

class CallController;

/// The encryption of whichever account holds the running call: remote control speaks for the device that is
/// in the call, and a grant that reaches another account is not taken.
class CallRcAccount final : public RcAccount {
    Q_OBJECT

public:
    CallRcAccount(AccountsController& accounts, CallController& calls);
    ~CallRcAccount() override;

    bool encryptionReady() const override;
    std::optional<QString> ownIdentity() const override;
    std::optional<RcDevice> device(const QString& user, const QString& deviceId) const override;
    Task<> refreshDevices(QString user) override;
    Task<> sendGrant(QString user, QString deviceId, Json content) override;

private:
    void follow();
    RcAccount& current() const;

    AccountsController& _accounts;
    CallController& _calls;
    QPointer<matrix::Client> _client;
    std::unique_ptr<OlmRcAccount> _account;
};

}  // namespace ostrel::call
