/*
 * Answers remote control's questions about devices and carries grants over one client's encrypted
 * to-device messages. The client can be swapped or be absent, so the encryption is looked up anew
 * on each use: without it the queries answer with none or false, while refreshing and sending
 * throw.
 */
#include "features/call/remote_control/olm_rc_account.h"

#include "base/error.h"
#include "features/call/rtc/call_member.h"
#include "matrix/client.h"
#include "matrix/crypto/crypto.h"
#include "matrix/crypto/key_directory.h"
#include "matrix/event.h"
#include "matrix/sync/sync_loop.h"

namespace ostrel::call {

OlmRcAccount::OlmRcAccount(matrix::Client& client) {
    use(&client);
}

void OlmRcAccount::use(matrix::Client* client) {
    // The old connection goes first; otherwise grants to the former client would still reach
    // `take`, since that client may live on.
    disconnect(_grants);
    _client = client;
    if (client)
        _grants = connect(&client->sync(), &matrix::SyncLoop::toDeviceEvent, this, &OlmRcAccount::take);
}

matrix::Client* OlmRcAccount::client() const {
    return _client;
}

matrix::Crypto* OlmRcAccount::crypto() const {
    return _client ? matrix::Crypto::of(*_client) : nullptr;
}

bool OlmRcAccount::encryptionReady() const {
    return crypto() != nullptr;
}

std::optional<QString> OlmRcAccount::ownIdentity() const {
    // The identity is built from user and device together, so a login without a device ID has
    // none.
    if (!_client || _client->deviceId().isEmpty()) return std::nullopt;
    return livekitIdentity(_client->userId(), _client->deviceId());
}

std::optional<RcDevice> OlmRcAccount::device(const QString& user, const QString& deviceId) const {
    const matrix::Crypto* encryption = crypto();
    if (!encryption) return std::nullopt;
    const matrix::UserId id(user);
    const std::optional<matrix::DeviceKeys> keys = encryption->directory().device(id, deviceId);
    if (!keys) return std::nullopt;
    return RcDevice{
        .curve25519 = keys->curve25519,
        .verified = encryption->directory().trustOf(id, deviceId) == matrix::DeviceTrust::verified};
}

Task<> OlmRcAccount::refreshDevices(QString user) {
    matrix::Crypto* encryption = crypto();
    if (!encryption) throw Error(QStringLiteral("End-to-end encryption is not running"));
    co_await encryption->refreshDevices({matrix::UserId(user)});
}

Task<> OlmRcAccount::sendGrant(QString user, QString deviceId, Json content) {
    matrix::Crypto* encryption = crypto();
    if (!encryption) throw Error(QStringLiteral("End-to-end encryption is not running"));
    // Only looks in the directory: a device missing there ends the call with an error, so
    // `refreshDevices` may have to run first.
    std::optional<matrix::DeviceKeys> keys = encryption->directory().device(matrix::UserId(user), deviceId);
    if (!keys) throw Error(QStringLiteral("The device %1 of %2 is not known").arg(deviceId, user));
    co_await encryption->sendToDevices({std::move(*keys)}, QString::fromLatin1(kRcGrantType),
                                       std::move(content));
}

void OlmRcAccount::take(const matrix::ToDeviceEvent& event) {
    // To-device events of other types come through the same signal, and the encryption details
    // must be present before the sender's key is read from them.
    if (event.type != QLatin1String(kRcGrantType) || !event.encryption) return;
    if (event.encryption->senderKey.isEmpty()) return;
    emit grantReceived(event.sender.toString(), event.encryption->senderKey, event.content);
}

}  // namespace ostrel::call
