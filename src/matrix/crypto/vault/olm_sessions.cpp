/*
 * Encrypts and decrypts Olm messages for one peer device at a time, with sessions stored as
 * pickles under the peer's Curve25519 key. No session is cached: encrypting and decrypting load
 * from the database, advance the ratchet in a local copy, and must write that copy back through
 * `saveAsFirst` before they return a result. The same write puts the session in front, and
 * `encrypt` takes only the first one. New sessions come from the account, either for a claimed key
 * or for a pre-key message that no stored session matches.
 */
#include "matrix/crypto/vault/olm_sessions.h"

#include "matrix/crypto/formats/names.h"
#include "matrix/crypto/vault/own_account.h"
#include "matrix/store/database.h"

namespace ostrel::matrix {

bool OlmSessions::exists(const DeviceKeys& device) const {
    return _database.query("SELECT 1 FROM crypto_olm_sessions WHERE curve25519 = ?", device.curve25519)
        .next();
}

bool OlmSessions::start(const DeviceKeys& device, JsonView claimedKeys) try {
    for (const auto& [id, key] : claimedKeys.members()) {
        // The claim is relayed by the server, so only the signature ties a key to the device. The
        // first key that passes is used and the rest are ignored.
        if (!isSignedBy(key, device.signingKey())) continue;
        saveAsFirst(device.curve25519, _account.startSession(device, key["key"].toString()));
        return true;
    }
    return false;
} catch (const olm::Error&) {
    return false;
}

std::optional<Json> OlmSessions::encrypt(const DeviceKeys& device, const QString& type, const Json& content) {
    auto sessions = load(device.curve25519, 1);
    if (sessions.empty()) return std::nullopt;
    const DeviceKeys& own = _account.keys();
    const auto payload = Json::object({
        {"type", type},
        {"content", content},
        {"sender", own.user},
        {"sender_device", own.id},
        {"keys", Json::object({{"ed25519", own.ed25519}})},
        {"recipient", device.user},
        {"recipient_keys", Json::object({{"ed25519", device.ed25519}})},
    });
    const olm::Message message = sessions.front().encrypt(payload.serialize());
    // The ratchet has moved on; without this write the next message would be encrypted with the
    // same key again.
    saveAsFirst(device.curve25519, sessions.front());
    return Json::object({{"algorithm", QString(algorithm::kOlm)}, {"sender_key", own.curve25519}})
        .setAt({"ciphertext", device.curve25519},
               Json::object({{"type", message.isPreKey ? 0 : 1}, {"body", message.body}}));
}

std::optional<QByteArray> OlmSessions::decrypt(const QString& curve25519, const olm::Message& message) {
    for (olm::Session& session : load(curve25519)) {
        // Only a pre-key message tells which session it belongs to. An ordinary one is tried on
        // each session in turn, and a failed try leaves the stored state as it was.
        if (message.isPreKey && !session.matches(curve25519, message)) continue;
        try {
            const QByteArray plaintext = session.decrypt(message);
            saveAsFirst(curve25519, session);
            return plaintext;
        } catch (const olm::Error&) {
            // Starting this session anew would let a message that used the fallback key be replayed.
            if (message.isPreKey) return std::nullopt;
        }
    }
    // An ordinary message lacks the keys from which a new session could be set up.
    if (!message.isPreKey) return std::nullopt;
    try {
        const auto [session, plaintext] = _account.acceptSession(curve25519, message);
        saveAsFirst(curve25519, session);
        return plaintext;
    } catch (const olm::Error&) {
        return std::nullopt;
    }
}

std::vector<olm::Session> OlmSessions::load(const QString& curve25519, qint64 limit) const {
    std::vector<olm::Session> sessions;
    auto rows = _database.query(
        "SELECT pickle FROM crypto_olm_sessions WHERE curve25519 = ? ORDER BY recency DESC LIMIT ?",
        curve25519, limit);
    while (rows.next()) sessions.push_back(olm::Session::unpickle(rows.bytes(0), _storeKey));
    return sessions;
}

void OlmSessions::saveAsFirst(const QString& curve25519, const olm::Session& session) {
    _database.execute("REPLACE INTO crypto_olm_sessions (curve25519, session_id, pickle) VALUES (?, ?, ?)",
                      curve25519, session.id(), session.pickle(_storeKey));
}

}  // namespace ostrel::matrix
