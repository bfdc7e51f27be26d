/*
 * Plays an encrypting device by hand over the raw HTTP API. `publish` uploads signed keys with
 * which others can open Olm sessions to it, while `send` opens one itself by claiming a key of the
 * recipient. Both directions share `_sessions`, keyed by the other side's curve25519 key, so a
 * reply goes through the session that the first message set up. `ForgedRoomKey` sends nothing: it
 * builds Megolm keys and contents that a test passes on as it likes.
 */
#include "support/forged_device.h"

#include "matrix/crypto/formats/exported_room_key.h"
#include "matrix/crypto/formats/names.h"

namespace ostrel::test {

using namespace matrix;

namespace {

/// For the fields that name a sender's key but prove nothing.
const QString kAnyKey(43, u'A');

}  // namespace

Json ForgedDevice::deviceKeys(const QString& deviceId) const {
    // Another id changes only the names under which the keys are listed and signed; the keys
    // themselves stay those of the one account.
    const QString id = deviceId.isEmpty() ? user.deviceId : deviceId;
    auto keys = Json::object({{"user_id", user.id},
                              {"device_id", id},
                              {"algorithms", QStringList{algorithm::kOlm, algorithm::kMegolm}}});
    keys.setAt({"keys", QString("curve25519:" + id)}, _account.curve25519());
    keys.setAt({"keys", QString("ed25519:" + id)}, _account.ed25519());
    sign(keys, id);
    return keys;
}

Json ForgedDevice::oneTimeKeys(int count) {
    _account.generateOneTimeKeys(count);
    Json keys;
    for (const auto& [id, key] : _account.unpublishedOneTimeKeys().toStdMap()) {
        auto object = Json::object({{"key", key}});
        sign(object, user.deviceId);
        keys.set(QString("signed_curve25519:" + id), object);
    }
    // Takes the keys out of the unpublished set, so that the next call returns new ones only.
    _account.markKeysAsPublished();
    return keys;
}

void ForgedDevice::publish() {
    user.request("POST", "v3/keys/upload",
                 Json::object({{"device_keys", deviceKeys()}, {"one_time_keys", oneTimeKeys(5)}}));
}

void ForgedDevice::send(const DeviceKeys& to, const QString& type, const Json& content,
                        const Change& change) {
    const QString recipient = to.user.toString();
    // A session is started from a claimed one-time key, and only for the first message to a
    // recipient. If the claim brings no key, nothing is added here and `at` below throws.
    if (!_sessions.contains(to.curve25519)) {
        const Json claimed = user.request(
            "POST", "v3/keys/claim", Json().setAt({"one_time_keys", recipient, to.id}, "signed_curve25519"));
        for (const auto& [id, key] : claimed["one_time_keys"][recipient][to.id].members()) {
            _sessions.emplace(to.curve25519, _account.startSession(to.curve25519, key["key"].toString()));
        }
    }
    auto payload =
        Json::object({{"type", type}, {"content", content}, {"sender", user.id}, {"recipient", recipient}});
    payload.setAt({"keys", "ed25519"}, _account.ed25519()).setAt({"recipient_keys", "ed25519"}, to.ed25519);
    // Runs once all fields are filled in and before encryption, so it can replace even the sender
    // or the recipient, and the result still decrypts as an Olm message.
    if (change) change(payload);
    const olm::Message message = _sessions.at(to.curve25519).encrypt(payload.serialize());
    auto envelope =
        Json::object({{"algorithm", QString(algorithm::kOlm)}, {"sender_key", _account.curve25519()}});
    envelope.setAt({"ciphertext", to.curve25519},
                   Json::object({{"type", message.isPreKey ? 0 : 1}, {"body", message.body}}));
    user.sendToDevice(recipient, to.id, "m.room.encrypted", envelope);
}

QList<Json> ForgedDevice::received() {
    const Json sync = user.request("GET", _since.isEmpty() ? QString("v3/sync") : "v3/sync?since=" + _since);
    _since = sync["next_batch"].toString();
    for (const JsonView event : sync["to_device"]["events"].elements()) {
        const JsonView ciphertext = event["content"]["ciphertext"][_account.curve25519()];
        // An event with no ciphertext for this device's curve25519 key is kept as it came.
        if (!ciphertext.exists()) {
            _received.append(event);
            continue;
        }
        const QString sender = event["content"]["sender_key"].toString();
        const olm::Message message{ciphertext["type"].toInt() == 0, ciphertext["body"].toString()};
        // A sender goes on writing pre-key messages until it has had an answer, so such a message
        // may belong to a known session. Only one that does not match starts a new session, which
        // then takes the place of the old.
        const bool isNew = !_sessions.contains(sender) ||
                           (message.isPreKey && !_sessions.at(sender).matches(sender, message));
        if (isNew) _sessions.insert_or_assign(sender, _account.acceptSession(sender, message));
        _received.append(Json::parse(_sessions.at(sender).decrypt(message)));
    }
    return _received;
}

void ForgedDevice::sign(Json& object, const QString& deviceId) const {
    addSignature(object, {UserId(user.id), deviceId, _account.ed25519()}, _account.sign(signedForm(object)));
}

Json ForgedRoomKey::roomKey() const {
    return Json::object({{"algorithm", QString(algorithm::kMegolm)},
                         {"room_id", _room},
                         {"session_id", id()},
                         {"session_key", _firstKey}});
}

Json ForgedRoomKey::forwarded() const {
    // `_firstKey` was taken when the session was made, before any message moved its ratchet on, so
    // it opens messages from index 0. A key taken after three messages would open only those from
    // index 3 on.
    return ExportedRoomKey{{RoomId(_room), id()},
                           olm::InboundGroupSession::fromSessionKey(_firstKey).exportAt(0),
                           kAnyKey,
                           kAnyKey}
        .toForwarded();
}

Json ForgedRoomKey::encrypt(const QString& type, const Json& content) {
    // The room id goes inside the ciphertext too, where a receiver can compare it with the room
    // that the event came in.
    const QString ciphertext = _session.encrypt(
        Json::object({{"type", type}, {"content", content}, {"room_id", _room}}).serialize());
    return Json::object({{"algorithm", QString(algorithm::kMegolm)},
                         {"session_id", id()},
                         {"sender_key", kAnyKey},
                         {"ciphertext", ciphertext}});
}

Json ForgedRoomKey::encryptText(const QString& body) {
    return encrypt("m.room.message", Json::object({{"msgtype", "m.text"}, {"body", body}}));
}

}  // namespace ostrel::test
