#include "features/call/remote_control/olm_rc_account.h"

#include "base/error.h"
#include "features/call/rtc/call_member.h"
#include "matrix/client.h"
#include "matrix/crypto/crypto.h"
#include "matrix/crypto/key_directory.h"
#include "matrix/event.h"
#include "matrix/sync/sync_loop.h"

namespace ostrel::call {

OlmRcAccount::OlmRcAccount(matrix::Client& client) : _client(client) {
    connect(&client.sync(), &matrix::SyncLoop::toDeviceEvent, this, &OlmRcAccount::take);
}

bool OlmRcAccount::encryptionReady() const {
    return matrix::Crypto::of(_client) != nullptr;
}

std::optional<QString> OlmRcAccount::ownIdentity() const {
    if (_client.deviceId().isEmpty()) return std::nullopt;
    return livekitIdentity(_client.userId(), _client.deviceId());
}

std::optional<RcDevice> OlmRcAccount::device(const QString& user, const QString& deviceId) const {
    const matrix::Crypto* crypto = matrix::Crypto::of(_client);
    if (!crypto) return std::nullopt;
    const matrix::UserId id(user);
    const std::optional<matrix::DeviceKeys> keys = crypto->directory().device(id, deviceId);
    if (!keys) return std::nullopt;
    return RcDevice{.curve25519 = keys->curve25519,
                    .verified = crypto->directory().trustOf(id, deviceId) == matrix::DeviceTrust::verified};
}

Task<> OlmRcAccount::refreshDevices(QString user) {
    matrix::Crypto* crypto = matrix::Crypto::of(_client);
    if (!crypto) throw Error(QStringLiteral("End-to-end encryption is not running"));
    co_await crypto->refreshDevices({matrix::UserId(user)});
}

Task<> OlmRcAccount::sendGrant(QString user, QString deviceId, Json content) {
    matrix::Crypto* crypto = matrix::Crypto::of(_client);
    if (!crypto) throw Error(QStringLiteral("End-to-end encryption is not running"));
    std::optional<matrix::DeviceKeys> keys = crypto->directory().device(matrix::UserId(user), deviceId);
    if (!keys) throw Error(QStringLiteral("The device %1 of %2 is not known").arg(deviceId, user));
    co_await crypto->sendToDevices({std::move(*keys)}, QString::fromLatin1(kRcGrantType), std::move(content));
}

void OlmRcAccount::take(const matrix::ToDeviceEvent& event) {
    if (event.type != QLatin1String(kRcGrantType) || !event.encryption) return;
    if (event.encryption->senderKey.isEmpty()) return;
    emit grantReceived(event.sender.toString(), event.encryption->senderKey, event.content);
}

}  // namespace ostrel::call
