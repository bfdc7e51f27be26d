#pragma once

#include "features/call/remote_control/remote_control_controller.h"
#include "matrix/forward.h"

namespace ostrel::call {

/// Remote control's view of an account's end-to-end encryption. Grants that arrive unencrypted, or without
/// the key of the device that sent them, are not passed on.
class OlmRcAccount final : public RcAccount {
    Q_OBJECT

public:
    explicit OlmRcAccount(matrix::Client& client);

    bool encryptionReady() const override;
    std::optional<QString> ownIdentity() const override;
    std::optional<RcDevice> device(const QString& user, const QString& deviceId) const override;
    Task<> refreshDevices(QString user) override;
    Task<> sendGrant(QString user, QString deviceId, Json content) override;

private:
    void take(const matrix::ToDeviceEvent& event);

    matrix::Client& _client;
};

}  // namespace ostrel::call
