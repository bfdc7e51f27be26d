#pragma once

#include "features/call/keys/call_key_manager.h"

namespace ostrel::matrix {
class Client;
struct ToDeviceEvent;
}  // namespace ostrel::matrix

namespace ostrel::call {

/// Call keys as Olm-encrypted to-device messages of the account. Messages that arrive unencrypted, or from a
/// device that the encryption does not name, are not passed on.
class OlmKeyTransport final : public CallKeyTransport {
    Q_OBJECT

public:
    explicit OlmKeyTransport(matrix::Client& client);

    Task<QList<KeyRecipient>> send(QList<KeyRecipient> recipients, Json content) override;

private:
    void take(const matrix::ToDeviceEvent& event);

    matrix::Client& _client;
};

}  // namespace ostrel::call
