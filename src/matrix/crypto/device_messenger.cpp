/*
 * Sends to-device events, either as they are or encrypted for single devices, and opens the Olm
 * sessions that encryption needs. Callers first pass devices to connectTo, which claims one-time
 * keys for those without a session, and then to sendEncrypted, which encrypts on the keyring and
 * hands the result to sendPlain. Two cooldowns keep devices that gave no usable key, and sessions
 * just repaired, from causing the same requests again and again.
 */
#include "matrix/crypto/device_messenger.h"

#include "matrix/api/api.h"
#include "matrix/crypto/formats/cipher.h"
#include "matrix/crypto/formats/names.h"
#include "matrix/crypto/keyring.h"
#include "matrix/crypto/vault/vault.h"

namespace ostrel::matrix {
namespace {

constexpr qsizetype kDevicesPerRequest = 100;
constexpr Duration kFederationTimeout = 8s;
constexpr Duration kClaimPause = 30s;
constexpr Duration kRepairPause = 1h;

QList<DeviceKeys> filterBySession(Vault& vault, QList<DeviceKeys> devices, bool hasSession) {
    devices.removeIf([&](const DeviceKeys& device) { return vault.olm.exists(device) != hasSession; });
    return devices;
}

}  // namespace

DeviceMessenger::DeviceMessenger(Api& api, Keyring& keyring, Clock& clock)
    : _api(api), _keyring(keyring), _withoutKeys(clock, kClaimPause), _repaired(clock, kRepairPause) {}

Task<> DeviceMessenger::sendPlain(UserId user, QStringList deviceIds, QString type, Json content) {
    Json messages;
    for (const QString& id : deviceIds) messages.setAt({user.toString(), id}, content);
    return sendPlain(type, messages);
}

Task<> DeviceMessenger::sendPlain(QString type, Json messages) {
    // A batch in which no device could be encrypted for arrives here empty and costs no request.
    if (messages.view().size() == 0) co_return;
    // The random part is the transaction id. The homeserver treats a repeated id as a resend, so
    // each request needs its own.
    co_await _api.put(Path("v3/sendToDevice/{}/{}", type, randomId()),
                      Json().set("messages", std::move(messages)));
}

Task<QList<DeviceKeys>> DeviceMessenger::connectTo(QList<DeviceKeys> devices) {
    if (devices.isEmpty()) co_return devices;
    if (!(co_await withoutSession(devices)).isEmpty()) {
        const auto turn = co_await _claiming.lock();
        // Asked a second time under the lock, because another caller may have opened these
        // sessions during the wait, and a second claim would use up one more one-time key of each
        // device.
        const auto strangers = co_await withoutSession(devices);
        for (qsizetype first = 0; first < strangers.size(); first += kDevicesPerRequest) {
            co_await startSessions(strangers.mid(first, kDevicesPerRequest));
        }
    }
    // The vault has the last word, so devices that were skipped or failed drop out here, and those
    // that had a session all along stay in.
    co_return co_await _keyring.run(
        [devices](Vault& vault) { return filterBySession(vault, devices, true); });
}

Task<> DeviceMessenger::sendEncrypted(QList<DeviceKeys> devices, QString type, Json content) {
    for (qsizetype first = 0; first < devices.size(); first += kDevicesPerRequest) {
        Json messages = co_await _keyring.run(
            [batch = devices.mid(first, kDevicesPerRequest), type, content](Vault& vault) {
                Json encrypted;
                for (const DeviceKeys& device : batch) {
                    if (auto message = vault.olm.encrypt(device, type, content))
                        encrypted.setAt({device.user.toString(), device.id}, std::move(*message));
                }
                return encrypted;
            });
        co_await sendPlain(event_type::kEncrypted, std::move(messages));
    }
}

Task<> DeviceMessenger::repairSession(DeviceKeys device) {
    if (_repaired.covers(device.curve25519)) co_return;
    // Started before the first suspension, so a second call for the same key returns at once. A
    // repair that fails also waits out the pause.
    _repaired.start(device.curve25519);
    co_await startSessions({device});
    // The empty message carries the new session to the other device, which learns of it only by
    // receiving something encrypted with it.
    co_await sendEncrypted({device}, key_event::kDummy, Json::object());
}

Task<QList<DeviceKeys>> DeviceMessenger::withoutSession(QList<DeviceKeys> devices) {
    devices.removeIf([this](const DeviceKeys& device) { return _withoutKeys.covers(device.curve25519); });
    return _keyring.run([devices](Vault& vault) { return filterBySession(vault, devices, false); });
}

Task<> DeviceMessenger::startSessions(QList<DeviceKeys> devices) {
    auto request = Json::object({{"timeout", kFederationTimeout.count()}});
    for (const DeviceKeys& device : devices) {
        request.setAt({"one_time_keys", device.user.toString(), device.id}, QString(algorithm::kOneTimeKey));
    }
    Json answer = co_await _api.post(Path("v3/keys/claim"), request);
    const auto failed = co_await _keyring.run([devices, answer = std::move(answer)](Vault& vault) {
        QStringList keys;
        for (const DeviceKeys& device : devices) {
            // A device for which the session could not be started is noted by its key and is not
            // claimed for again until the pause ends. If the request itself throws, no pause
            // begins.
            if (!vault.olm.start(device, answer["one_time_keys"][device.user.toString()][device.id]))
                keys.append(device.curve25519);
        }
        return keys;
    });
    for (const QString& key : failed) _withoutKeys.start(key);
}

}  // namespace ostrel::matrix
