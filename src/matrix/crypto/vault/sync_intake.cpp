/*
 * Sorts the to-device events of a sync into those the application may see and those that change
 * the vault. An encrypted event is opened through Olm, its payload is checked against the
 * envelope, and only then is it handled by type. Room keys, forwarded keys and secrets are
 * consumed here, each under its own condition, and the ids of usable new keys are collected so
 * that waiting events can be tried again. Device lists and the key stock are updated before the
 * events are read. Work that has to be sent out is queued as chores.
 */
#include "matrix/crypto/vault/sync_intake.h"

#include "matrix/crypto/formats/names.h"
#include "matrix/crypto/vault/vault.h"
#include "matrix/log.h"

namespace ostrel::matrix {
namespace {

/// An event that came through Olm and whose payload agrees with its envelope.
struct AuthenticEvent {
    // The user and the Curve25519 key come from the envelope, the Ed25519 key from the payload.
    // The latter is merely claimed while `device` is none.
    KeyOwner sender;
    /// None if the sender's device list does not hold it (yet).
    std::optional<DeviceKeys> device;
    QString type;
    Json content;
};

RoomKeyId keyIdOf(JsonView content) {
    return {RoomId(content["room_id"].toString()), content["session_id"].toString()};
}

bool carriesKey(const QString& type) {
    return type == key_event::kRoomKey || type == key_event::kForwardedRoomKey ||
           type == key_event::kSecretSend;
}

class ToDeviceIntake {
public:
    explicit ToDeviceIntake(Vault& vault) : _vault(vault) {}

    void take(JsonView event) {
        const UserId sender(event["sender"].toString());
        const QString type = event["type"].toString();
        const JsonView content = event["content"];
        // Nothing proves who sent a key that arrives in the clear, so it is dropped before any
        // handler sees it.
        if (!sender.isValid() || !content.isObject() || carriesKey(type)) return;
        if (type == key_event::kWithheld) return takeWithheld(sender, content);
        if (type != event_type::kEncrypted) return _received.events.append({sender, type, content});
        if (const auto authentic = open(sender, content)) take(*authentic);
    }

    Decryptor::Received received() && { return std::move(_received); }

private:
    std::optional<AuthenticEvent> open(const UserId& sender, JsonView envelope) {
        const DeviceKeys& own = _vault.account.keys();
        const QString curve25519 = envelope["sender_key"].toString();
        // The ciphertexts are listed by recipient key. A message with no entry for this device is
        // ignored and does not count as a broken session.
        const JsonView message = envelope["ciphertext"][own.curve25519];
        if (envelope["algorithm"].toString() != algorithm::kOlm || !message.isObject()) return std::nullopt;

        const auto plaintext =
            _vault.olm.decrypt(curve25519, {message["type"].asInt() == 0, message["body"].toString()});
        if (!plaintext) {
            qCWarning(matrixLog) << "No Olm session reads a message from" << sender.toString();
            // Further messages in a session that has come apart would fail as well, so a repair is
            // queued for this sender and key.
            _vault.chores.add(Chore::Kind::repairSession, sender, curve25519);
            return std::nullopt;
        }

        // Text that is not JSON turns into an empty value, which names no sender and is refused
        // below.
        const Json payload = Json::tryParse(*plaintext).value_or(Json());
        const KeyOwner claimed{sender, curve25519, payload["keys"]["ed25519"].toString()};
        const auto device = _vault.directory().deviceWithKey(sender, curve25519);
        // A device that is not in the list passes with its claimed Ed25519 key, while a known one
        // must have that very key in its list.
        const bool namesSender = payload["sender"].toString() == sender.toString() &&
                                 !claimed.ed25519.isEmpty() &&
                                 (!device || device->ed25519 == claimed.ed25519);
        // Olm ties a message to Curve25519 keys alone. Naming the recipient inside the payload
        // keeps a text written for one device from counting when it is passed on to another.
        const bool namesUs = payload["recipient"].toString() == own.user.toString() &&
                             payload["recipient_keys"]["ed25519"].toString() == own.ed25519;
        if (!namesSender || !namesUs || !payload["content"].isObject()) {
            qCWarning(matrixLog) << "Refused an Olm message from" << sender.toString() << "that names others";
            return std::nullopt;
        }
        return AuthenticEvent{claimed, device, payload["type"].toString(), payload["content"]};
    }

    void take(const AuthenticEvent& event) {
        if (event.type == key_event::kRoomKey) return takeRoomKey(event);
        if (event.type == key_event::kForwardedRoomKey) return takeForwardedKey(event);
        if (event.type == key_event::kSecretSend) return takeSecret(event);
        // A dummy usually announces a new session after the old one failed, so room keys delivered
        // through the old one may have been lost. They are sent again with the next plan of each
        // room.
        if (event.type == key_event::kDummy) return _vault.outbound.offerAgain(event.sender.curve25519);

        EncryptionInfo info{.senderKey = event.sender.curve25519};
        // Without a known device, the device id and the trust keep their defaults.
        if (event.device) {
            const bool verified = _vault.directory().keysOf(event.sender.user).isVerified(*event.device);
            info.senderDeviceId = event.device->id;
            info.trust = verified ? SenderTrust::verified : SenderTrust::unverified;
        }
        _received.events.append({event.sender.user, event.type, event.content, info});
    }

    void takeRoomKey(const AuthenticEvent& event) {
        if (event.content["algorithm"].toString() != algorithm::kMegolm) return;
        const RoomKeyId id = keyIdOf(event.content);
        // The key is recorded with the device that sent it. Its id is reported only if `add`
        // accepts it, so a rejected key does not set off another try of the waiting events.
        if (_vault.inbound.add(id, event.content["session_key"].toString(), event.sender))
            _received.newKeys.append(id);
    }

    void takeForwardedKey(const AuthenticEvent& event) {
        const auto key = ExportedRoomKey::fromForwarded(event.content);
        const QString request = _vault.inbound.requestId(key.id);
        // Who first sent a forwarded key is known only from the forwarder's word. It therefore
        // counts only if this device has asked for it and a verified device of the same user
        // answers.
        if (request.isEmpty() || !isFromVerifiedOwnDevice(event)) return;
        if (!_vault.inbound.import(key, InboundKeys::Source::forwarded)) return;
        // The request is closed only after a successful import, so that another device can still
        // answer if this key was of no use.
        _vault.inbound.closeRequest(key.id);
        _vault.chores.add(Chore::Kind::withdrawKeyRequest, {}, request);
        _received.newKeys.append(key.id);
    }

    void takeSecret(const AuthenticEvent& event) {
        // The request id alone is not enough: the answer must also come from a verified device of
        // the own user.
        if (!isFromVerifiedOwnDevice(event)) return;
        const QString request = event.content["request_id"].toString();
        if (_vault.secrets.receive(request, event.content["secret"].toString()))
            _vault.chores.add(Chore::Kind::withdrawSecretRequest, {}, request);
    }

    /// Anyone may send one, in the clear: it explains only the messages of its own sender.
    void takeWithheld(const UserId& sender, JsonView content) {
        const RoomKeyId id = keyIdOf(content);
        const QString code = content["code"].toString();
        const bool isExplainable = code == withheld_code::kUnverified || code == withheld_code::kBlocked;
        // A refusal matters only while the key is missing, and codes other than these two are
        // ignored.
        if (!isExplainable || !id.roomId.isValid() || _vault.inbound.contains(id)) return;
        _vault.inbound.noteWithheld(id, sender, code);
        // Trying the waiting events again gives them the better reason.
        _received.newKeys.append(id);
    }

    bool isFromVerifiedOwnDevice(const AuthenticEvent& event) const {
        // A sender that is missing from the device list fails here, even if it is an own device,
        // so its forwarded keys and secrets are not taken.
        return event.device && _vault.directory().isVerifiedOwnDevice(*event.device);
    }

    Vault& _vault;
    Decryptor::Received _received;
};

void takeInDeviceLists(DeviceStore& devices, JsonView lists) {
    for (const QString& user : lists["changed"].toStringList()) devices.markChanged(UserId(user));
    for (const QString& user : lists["left"].toStringList()) devices.stopTracking(UserId(user));
}

// None if the response has no counts; the caller then keeps the stock it knew before.
std::optional<OwnAccount::Stock> stockIn(JsonView response) {
    const JsonView counts = response["device_one_time_keys_count"];
    if (!counts.isObject()) return std::nullopt;
    const JsonView unused = response["device_unused_fallback_key_types"];
    // The fallback key counts as used only if the server sends the list of unused types and this
    // type is not in it. A response without the list says nothing, and taking it as used would
    // replace the key for no reason.
    return OwnAccount::Stock{
        .oneTimeKeys = int(counts[QString(algorithm::kOneTimeKey)].toInt()),
        .isFallbackKeyUsed = unused.isArray() && !unused.toStringList().contains(algorithm::kOneTimeKey),
    };
}

}  // namespace

Decryptor::Received takeInSync(Vault& vault, JsonView response, bool isFirstSync) {
    // The changes in a response are relative to an earlier sync. Without one, any stored device
    // list may be out of date.
    if (isFirstSync) vault.devices.markAllChanged();
    takeInDeviceLists(vault.devices, response["device_lists"]);
    if (const auto stock = stockIn(response)) vault.stock = stock;

    ToDeviceIntake intake(vault);
    for (const JsonView event : response["to_device"]["events"].elements()) intake.take(event);
    return std::move(intake).received();
}

}  // namespace ostrel::matrix
