/*
 * Sends the call's media keys to other devices and passes on those that arrive, with the crypto
 * directory deciding on both ways. A send looks up the recipients' devices, refreshes the users of
 * missing ones once, and sorts the known devices into sent and withheld. Arriving to-device events
 * come from the client's sync loop and leave as the received signal.
 */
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

Task<KeyDelivery> OlmKeyTransport::send(QList<KeyRecipient> recipients, Json content) {
    matrix::Crypto* crypto = matrix::Crypto::of(_client);
    if (!crypto) throw Error("End-to-end encryption is not running");
    QList<matrix::UserId> unknown;
    for (const KeyRecipient& recipient : recipients) {
        // Takes a user once, however many of their devices are missing, as the refresh goes by
        // user.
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
    KeyDelivery delivery;
    const matrix::KeyDirectory& directory = crypto->directory();
    for (const KeyRecipient& recipient : recipients) {
        // Looked up again after the refresh. A device still unknown lands in neither list, which
        // is how the caller tells it from a withheld one.
        const auto device = directory.device(recipient.user, recipient.deviceId);
        if (!device) continue;
        if (directory.mayEncryptTo(*device)) {
            devices.append(*device);
            delivery.sent.append(recipient);
        } else {
            delivery.withheld.append(recipient);
        }
    }
    if (!devices.isEmpty())
        co_await crypto->sendToDevices(devices, QString::fromLatin1(kCallKeysType), std::move(content));
    co_return delivery;
}

void OlmKeyTransport::take(const matrix::ToDeviceEvent& event) {
    if (event.type != QLatin1String(kCallKeysType) || !event.encryption) return;
    const matrix::Crypto* crypto = matrix::Crypto::of(_client);
    const QString& deviceId = event.encryption->senderDeviceId;
    if (!crypto || deviceId.isEmpty()) return;
    const auto device = crypto->directory().device(event.sender, deviceId);
    // The same test as in send(): a device that would get no keys from here cannot deliver any
    // either.
    if (!device || !crypto->directory().mayEncryptTo(*device)) return;
    emit received(event.sender, deviceId, event.content);
}

}  // namespace ostrel::call
