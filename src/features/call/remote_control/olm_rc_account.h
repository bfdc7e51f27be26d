#pragma once

#include <QPointer>

#include "features/call/remote_control/remote_control_controller.h"
#include "matrix/forward.h"

namespace ostrel::call {

/// Remote control's view of an account's end-to-end encryption. Grants that arrive unencrypted, or without
/// the key of the device that sent them, are not passed on. Without an account it is not ready, knows no
/// device and sends nothing.
class OlmRcAccount : public RcAccount {
    Q_OBJECT

public:
    OlmRcAccount() = default;
    explicit OlmRcAccount(matrix::Client& client);

    bool encryptionReady() const override;
    std::optional<QString> ownIdentity() const override;
    std::optional<RcDevice> device(const QString& user, const QString& deviceId) const override;
    Task<> refreshDevices(QString user) override;
    Task<> sendGrant(QString user, QString deviceId, Json content) override;

protected:
    /// Speaks for `client` from now on; grants that reach the one before are no longer taken.
    void use(matrix::Client* client);
    matrix::Client* client() const;

private:
    void take(const matrix::ToDeviceEvent& event);
    matrix::Crypto* crypto() const;

    QPointer<matrix::Client> _client;
    QMetaObject::Connection _grants;
};

}  // namespace ostrel::call
