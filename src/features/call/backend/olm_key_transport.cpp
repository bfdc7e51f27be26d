#include "features/call/backend/olm_key_transport.h"

#include "matrix/client.h"
#include "matrix/crypto/crypto.h"
#include "matrix/crypto/key_directory.h"
#include "matrix/event.h"
#include "matrix/sync/sync_loop.h"

namespace ostrel::call {

OlmKeyTransport::OlmKeyTransport(matrix::Client& client) : _client(client) {
    connect(&client.sync(), &matrix::SyncLoop::toDeviceEvent, this, &OlmKeyTransport::take);
}

Task<QList<KeyRecipient>> OlmKeyTransport::send(QList<KeyRecipient> recipients, Json content) {
    matrix::Crypto* crypto = matrix::Crypto::of(_client);
    if (!crypto) throw Error("End-to-end encryption is not running");
    QList<matrix::UserId> unknown;
    for (const KeyRecipient& recipient : recipients) {
        if (!crypto->directory().device(recipient.user, recipient.deviceId) &&
            !unknown.contains(recipient.user)) {
            unknown.append(recipient.user);
        }
    }
    if (!unknown.isEmpty()) {
        try {
            co_await crypto->refreshDevices(unknown);
        } catch (const Error&) {
            // Those devices stay unknown, and are tried again.
        }
    }
    QList<matrix::DeviceKeys> devices;
    QList<KeyRecipient> reached;
    for (const KeyRecipient& recipient : recipients) {
        if (auto device = crypto->directory().device(recipient.user, recipient.deviceId)) {
            devices.append(std::move(*device));
            reached.append(recipient);
        }
    }
    if (devices.isEmpty()) co_return reached;
    co_await crypto->sendToDevices(devices, QString::fromLatin1(kCallKeysType), std::move(content));
    co_return reached;
}

void OlmKeyTransport::take(const matrix::ToDeviceEvent& event) {
    if (event.type != QLatin1String(kCallKeysType) || !event.encryption) return;
    if (event.encryption->senderDeviceId.isEmpty()) return;
    emit received(event.sender, event.encryption->senderDeviceId, event.content);
}

}  // namespace ostrel::call
