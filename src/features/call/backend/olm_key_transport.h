#pragma once

#include "features/call/keys/call_key_manager.h"
#include "matrix/forward.h"

namespace ostrel::call {

/// Call keys as Olm-encrypted to-device messages of the account, on the rule by which the room's keys are
/// shared: whoever may read the room's messages may hear and see its call, and nobody else. Messages that
/// arrive unencrypted, from a device that the encryption does not name, or from one that the room's keys are
/// withheld from, are not passed on.
class OlmKeyTransport final : public CallKeyTransport {
    Q_OBJECT

public:
    explicit OlmKeyTransport(matrix::Client& client);

    Task<KeyDelivery> send(QList<KeyRecipient> recipients, Json content) override;

private:
    void take(const matrix::ToDeviceEvent& event);

    matrix::Client& _client;
};

}  // namespace ostrel::call
