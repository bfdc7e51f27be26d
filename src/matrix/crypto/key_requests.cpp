/*
 * Moves room keys and secrets between the user's own devices, in both directions. A key that
 * decryption missed waits in a queue until the background job can try the backup first and the
 * verified devices after it, whereas requestRoomKey starts at once and uses both. A request is
 * registered in the vault before it is sent, and withdrawAnswered cancels one by its id. Incoming
 * events pass through receive, which filters by type, sender and action, and answer replies only
 * to a verified own device.
 */
#include "matrix/crypto/key_requests.h"

#include "matrix/crypto/cross_signing.h"
#include "matrix/crypto/device_lists.h"
#include "matrix/crypto/device_messenger.h"
#include "matrix/crypto/formats/names.h"
#include "matrix/crypto/key_backup.h"
#include "matrix/crypto/keyring.h"
#include "matrix/crypto/vault/vault.h"
#include "matrix/errors.h"

namespace ostrel::matrix {
namespace {

constexpr QLatin1StringView kRequest{"request"};
constexpr QLatin1StringView kCancellation{"request_cancellation"};

}  // namespace

KeyRequests::KeyRequests(Services services, Clock& clock)
    : _services(services), _upkeep(clock, "Requesting room keys", [this] { return requestMissingKeys(); }) {
    // A change of the directory or the secrets may bring a verified device or the backup key, so
    // the waiting keys get another try.
    connect(&_services.keyring, &Keyring::changed, &_upkeep, &BackgroundJob::request);
    connect(&_services.keyring, &Keyring::keyMissing, this,
            [this](const RoomKeyId& id, const QString& senderKey) {
                _missing.push_back({id, senderKey});
                _upkeep.request();
            });
}

// The devices are asked first, so a failing backup lookup cannot keep the request from going out.
Task<> KeyRequests::requestRoomKey(RoomKeyId id, QString senderKey) {
    co_await askDevices({id, senderKey}, {DeviceMessenger::kAllDevices});
    co_await _services.backup.restoreKey(id);
}

Task<> KeyRequests::requestMissingKeys() {
    // The condition is tested again for each key, because devices and secrets can change during
    // the awaits. With nowhere to turn, the queue stays as it is for a later run.
    while (!_missing.empty() && (_services.backup.isKeyCached() || !verifiedDeviceIds().isEmpty())) {
        try {
            co_await requestMissingKey(_missing.front());
        } catch (const MatrixError&) {
            // A key that the server refuses to talk about must not hold up those behind it.
            if (isTransient(std::current_exception())) throw;
        }
        // Reached after success or a lasting refusal; a transient error leaves the key at the
        // front for the next run. New keys are only appended meanwhile, so the front is still the
        // one just handled.
        _missing.pop_front();
    }
}

Task<> KeyRequests::requestMissingKey(MissingKey key) {
    const auto held =
        co_await _services.keyring.run([id = key.id](Vault& vault) { return vault.inbound.exportKey(id); });
    // Index 0 means that the session is readable from its first message. A key held from index 5
    // still leaves messages 0 to 4 unreadable, so the search goes on for an earlier copy.
    if (held && held->firstIndex == 0) co_return;
    if (!co_await _services.backup.restoreKey(key.id)) co_await askDevices(key, verifiedDeviceIds());
}

Task<> KeyRequests::askDevices(MissingKey key, QStringList deviceIds) {
    // Leaving before expect keeps the vault from waiting for an answer to a request that nobody
    // got.
    if (deviceIds.isEmpty()) co_return;
    const QString requestId =
        co_await _services.keyring.run([id = key.id](Vault& vault) { return vault.inbound.expect(id); });
    const auto body = Json::object({
        {"algorithm", QString(algorithm::kMegolm)},
        {"room_id", key.id.roomId},
        {"session_id", key.id.sessionId},
        {"sender_key", key.senderKey},
    });
    co_await sendRequest(deviceIds, key_event::kRoomKeyRequest, kRequest, requestId,
                         Json::object({{"body", body}}));
}

Task<> KeyRequests::requestMissingSecrets() {
    // The other device has probably just signed this one, and may have set up a backup since it was last
    // looked for.
    co_await _services.devices.reload(_services.keyring.own().user);
    QStringList missing;
    for (const QString name : secret_name::kCrossSigning) {
        if (_services.crossSigning.isPublished() && !_services.crossSigning.holds(name)) missing.append(name);
    }
    if (co_await _services.backup.fetchInfo() && !_services.backup.isKeyCached())
        missing.append(secret_name::kBackupKey);

    for (const QString& name : missing) {
        const QString requestId =
            co_await _services.keyring.run([name](Vault& vault) { return vault.secrets.expect(name); });
        co_await sendRequest(verifiedDeviceIds(), key_event::kSecretRequest, kRequest, requestId,
                             Json::object({{"name", name}}));
    }
}

void KeyRequests::receive(const ToDeviceEvent& event) {
    if (event.type != key_event::kRoomKeyRequest && event.type != key_event::kSecretRequest) return;
    // Cancellations end here too, as no request is kept that one could withdraw.
    if (event.sender != _services.keyring.own().user || event.content["action"].toString() != kRequest)
        return;
    runUnattended("Answering a key request", answer(event.type, event.content));
}

// A request may be forged, since it comes in the clear. That is harmless: only the device it names can read
// the answer.
Task<> KeyRequests::answer(QString type, Json request) {
    const auto device = co_await verifiedRequester(request["requesting_device_id"].toString());
    if (!device) co_return;

    if (type == key_event::kSecretRequest) {
        const QString name = request["name"].toString();
        const QString secret = _services.keyring.secret(name);
        // The name comes from the request, so it must be one of the known secrets. A secret that
        // this device lacks gets no reply.
        if (std::ranges::find(secret_name::kAll, name) == secret_name::kAll.end() || secret.isEmpty())
            co_return;
        const auto content = Json::object({{"request_id", request["request_id"]}, {"secret", secret}});
        co_await _services.messenger.sendEncrypted(co_await _services.messenger.connectTo({*device}),
                                                   key_event::kSecretSend, content);
        co_return;
    }

    const RoomKeyId id{RoomId(request["body"]["room_id"].toString()),
                       request["body"]["session_id"].toString()};
    const auto key =
        co_await _services.keyring.run([id](Vault& vault) { return vault.inbound.exportKey(id); });
    if (!key) co_return;
    co_await _services.messenger.sendEncrypted(co_await _services.messenger.connectTo({*device}),
                                               key_event::kForwardedRoomKey, key->toForwarded());
}

// The directory is read only after the refresh, so the verdict rests on what that brought in.
// isVerifiedOwnDevice rules out this device itself, so a request that it sent to all devices gets
// no answer from itself.
Task<std::optional<DeviceKeys>> KeyRequests::verifiedRequester(QString deviceId) {
    const UserId user = _services.keyring.own().user;
    co_await _services.devices.refresh({user});
    const KeyDirectory& directory = _services.keyring.directory();
    const auto device = directory.device(user, deviceId);
    co_return device&& directory.isVerifiedOwnDevice(*device) ? device : std::nullopt;
}

// The cancellation goes to all devices, whichever of them were asked, and carries just the id from
// the chore's subject, without a body or name.
Task<> KeyRequests::withdrawAnswered(Chore chore) {
    const bool isKey = chore.kind == Chore::Kind::withdrawKeyRequest;
    co_await sendRequest({DeviceMessenger::kAllDevices},
                         isKey ? key_event::kRoomKeyRequest : key_event::kSecretRequest, kCancellation,
                         chore.subject);
}

Task<> KeyRequests::sendRequest(QStringList deviceIds, QString type, QString action, QString requestId,
                                Json fields) {
    const DeviceKeys& own = _services.keyring.own();
    fields.set("action", action).set("request_id", requestId).set("requesting_device_id", own.id);
    return _services.messenger.sendPlain(own.user, deviceIds, type, fields);
}

QStringList KeyRequests::verifiedDeviceIds() const {
    const KeyDirectory& directory = _services.keyring.directory();
    QStringList ids;
    for (const DeviceKeys& device : directory.ownKeys().devices) {
        if (directory.isVerifiedOwnDevice(device)) ids.append(device.id);
    }
    return ids;
}

}  // namespace ostrel::matrix
