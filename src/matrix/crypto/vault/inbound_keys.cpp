/*
 * Stores Megolm sessions and reads room events with them. `add` and `import` both end in `merge`,
 * which writes a key only if it improves on the known one and then drops the cached entry, so that
 * `find` loads the new row. `decrypt` gets the session from `find`, holds its owner against the
 * event's sender, and only then decrypts and checks the room and the message index. Beside the
 * sessions, tables keep the open key requests, the senders' reasons for withholding keys, and the
 * indexes already seen.
 */
#include "matrix/crypto/vault/inbound_keys.h"

#include "matrix/crypto/formats/cipher.h"
#include "matrix/crypto/formats/names.h"
#include "matrix/crypto/key_directory.h"
#include "matrix/store/database.h"

namespace ostrel::matrix {
namespace {

constexpr std::size_t kCacheSize = 1000;

DecryptionFailure refusal(const QString& reason) {
    return {.reason = reason};
}

/// Whether both are states of one ratchet. The session id alone does not show it: anyone can attach that.
bool isSameRatchet(const olm::InboundGroupSession& a, const olm::InboundGroupSession& b) {
    // A ratchet only runs forward, so two states can be compared no earlier than where the later
    // one starts. If one starts at 5 and the other at 12, both are exported at 12 and have to be
    // equal.
    const std::uint32_t index = std::max(a.firstKnownIndex(), b.firstKnownIndex());
    return a.exportAt(index) == b.exportAt(index);
}

/// Anyone can send us a room key, and one that the server will not take would stop the backup of all others.
bool isFitForBackup(const RoomKeyId& id, const KeyOwner& owner) {
    // A 32-byte key takes 44 characters in Base64 with padding, and 43 without.
    constexpr qsizetype kLongestKey = 44;
    return id.roomId.isValid() &&
           std::ranges::all_of(id.roomId.toString(), [](QChar c) { return c.isPrint(); }) &&
           owner.curve25519.size() <= kLongestKey && owner.ed25519.size() <= kLongestKey;
}

/// None if the key is provably not the sender's.
std::optional<EncryptionInfo> attribute(const KeyOwner& owner, const UserId& sender,
                                        const KeyDirectory& directory) {
    // An empty owner passes, as an imported key does not prove whose it is. Only a key that came
    // straight from somebody else rules the sender out.
    if (!owner.user.isEmpty() && owner.user != sender) return std::nullopt;
    // This device's own sessions need no lookup in the directory. The owner has to be set, so an
    // imported copy of such a session does not get this far.
    if (sender == directory.own.user && owner.user == sender &&
        owner.curve25519 == directory.own.curve25519) {
        return EncryptionInfo{directory.own.id, owner.curve25519, SenderTrust::verified};
    }
    EncryptionInfo info{.senderKey = owner.curve25519};
    const auto device = directory.deviceWithKey(sender, owner.curve25519);
    // Both keys have to match the known device. Otherwise the result names the sender key alone,
    // without a device.
    if (!device || device->ed25519 != owner.ed25519) return info;
    info.senderDeviceId = device->id;
    // The device is named here, but its keys are only a claim, so the trust stays at its default
    // even if that device is verified.
    if (owner.user.isEmpty()) return info;
    info.trust =
        directory.keysOf(sender).isVerified(*device) ? SenderTrust::verified : SenderTrust::unverified;
    return info;
}

}  // namespace

bool InboundKeys::add(const RoomKeyId& id, const QString& sessionKey, const KeyOwner& owner) try {
    return merge(id, {olm::InboundGroupSession::fromSessionKey(sessionKey), owner}, false);
} catch (const olm::Error&) {
    return false;
}

bool InboundKeys::import(const ExportedRoomKey& key, Source source) try {
    // The owner's user stays empty, because an exported key only states which device it came from.
    // `merge` therefore never takes it as proof of ownership.
    const KeyOwner owner{.curve25519 = key.senderCurve25519, .ed25519 = key.senderEd25519};
    return merge(key.id, {olm::InboundGroupSession::fromExport(key.sessionKey), owner},
                 source == Source::backup);
} catch (const olm::Error&) {
    return false;
}

bool InboundKeys::merge(const RoomKeyId& id, Entry offered, bool isBackedUp) {
    // The id inside the session has to be the one it is offered under, or a key could be filed in
    // the place of another.
    if (offered.session.id() != id.sessionId || !isFitForBackup(id, offered.owner)) return false;
    const olm::InboundGroupSession* session = &offered.session;
    if (const Entry* known = find(id)) {
        // Two things can improve a known key: an earlier start, or proof of its owner. Say the
        // known copy was forwarded and starts at 10, and its device now sends the key itself from
        // 15. The start at 10 is kept and the owner is filled in.
        const bool connects = isSameRatchet(known->session, offered.session);
        const bool reachesFurther =
            connects && offered.session.firstKnownIndex() < known->session.firstKnownIndex();
        // Only a copy from the very device that the known one names: a member whom the key was shared
        // with could otherwise hand it on as their own, and have its owner's messages refused.
        const bool provesOwner = known->owner.user.isEmpty() && !offered.owner.user.isEmpty() &&
                                 offered.owner.curve25519 == known->owner.curve25519 &&
                                 offered.owner.ed25519 == known->owner.ed25519;
        // A repeated key ends here as well, so it does not become due for backup again.
        if (!reachesFurther && !provesOwner) return false;
        // A copy that reaches further shows only that it is the same ratchet, not whose it is, so
        // the known owner stays.
        if (!provesOwner) offered.owner = known->owner;
        // If the ratchets differ, only proof of the owner leads here, and the offered session
        // replaces the known one altogether.
        if (connects && !reachesFurther) session = &known->session;
    }
    // The conflict clause updates the row in place, which keeps the number that
    // `crypto_seen_messages` refers to. `backed_up` is overwritten too, so an improved key becomes
    // due again unless the backup is where it came from.
    _database.execute(
        "INSERT INTO crypto_inbound_keys (room_id, session_id, pickle, owner, curve25519, ed25519, "
        "backed_up) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7) "
        "ON CONFLICT DO UPDATE SET pickle = ?3, owner = ?4, curve25519 = ?5, ed25519 = ?6, backed_up = ?7",
        id.roomId, id.sessionId, session->pickle(_storeKey), offered.owner.user, offered.owner.curve25519,
        offered.owner.ed25519, qint64(isBackedUp));
    // `session` may point into the cached entry, so this has to come after the pickling.
    _cache.erase({id.roomId, id.sessionId});
    return true;
}

// Null if the key is unknown. The pointer leads into the cache and holds only until `merge` erases
// the entry or a later `find` clears the cache.
InboundKeys::Entry* InboundKeys::find(const RoomKeyId& id) {
    const std::pair key(id.roomId, id.sessionId);
    if (const auto cached = _cache.find(key); cached != _cache.end()) return &cached->second;
    auto row = _database.query(
        "SELECT pickle, owner, curve25519, ed25519, number FROM crypto_inbound_keys WHERE room_id = ? AND "
        "session_id = ?",
        id.roomId, id.sessionId);
    if (!row.next()) return nullptr;
    // The cache is emptied before the new entry goes in, so the pointer returned below stays
    // valid.
    if (_cache.size() >= kCacheSize) _cache.clear();
    Entry entry{olm::InboundGroupSession::unpickle(row.bytes(0), _storeKey),
                {UserId(row.text(1)), row.text(2), row.text(3)},
                row.integer(4)};
    return &_cache.emplace(key, std::move(entry)).first->second;
}

std::optional<ExportedRoomKey> InboundKeys::exportKey(const RoomKeyId& id) {
    const Entry* entry = find(id);
    if (!entry) return std::nullopt;
    // Exporting at the first known index passes on all that this device can read. `markBackedUp`
    // later compares the same index.
    const std::uint32_t firstIndex = entry->session.firstKnownIndex();
    return ExportedRoomKey{id, entry->session.exportAt(firstIndex), entry->owner.curve25519,
                           entry->owner.ed25519, firstIndex};
}

DecryptionResult InboundKeys::decrypt(const Event& event, const KeyDirectory& directory) try {
    if (event.content["algorithm"].toString() != algorithm::kMegolm)
        return refusal("Unknown encryption algorithm.");
    const RoomKeyId id{event.roomId, event.content["session_id"].toString()};
    const std::string_view ciphertext = event.content["ciphertext"].utf8();
    if (id.sessionId.isEmpty() || ciphertext.empty()) return refusal("The message is damaged.");
    Entry* entry = find(id);
    if (!entry) return missingKey(id, event.sender);

    // The owner is checked before decrypting, so a message under somebody else's key leaves no
    // trace among the seen ones.
    const auto info = attribute(entry->owner, event.sender, directory);
    if (!info) return refusal("The message was encrypted by someone other than its sender.");
    const auto [text, messageIndex] =
        entry->session.decrypt(QByteArray(ciphertext.data(), qsizetype(ciphertext.size())));
    const Json payload = Json::tryParse(text).value_or(Json());
    if (!payload["type"].isString() || !payload["content"].isObject())
        return refusal("The message is damaged.");
    // The room id in the payload was encrypted along with the text, while the one on the event
    // comes from outside. Comparing them shows up a message that was moved to another room.
    if (payload["room_id"].toString() != event.roomId.toString())
        return refusal("The message was written for another room.");
    // This comes last because it also records the index, which a message refused above should not
    // take up.
    if (isReplay(*entry, messageIndex, event.id))
        return refusal("The message is a replay of an earlier one.");
    return Plaintext{payload["type"].toString(), payload["content"], *info};
} catch (const olm::UnknownIndexError&) {
    // The flag is set as in `missingKey`, while `refusal` leaves it at its default: a copy of the
    // key that starts earlier would still open this message.
    return DecryptionFailure{"The key that this device holds starts after the message.", true};
} catch (const olm::Error&) {
    return refusal("The message is damaged.");
}

// Records the index on first sight. If the insert is ignored, the index is on record already, and
// the message is a replay only if that record names another event. Event A at index 3 may thus be
// read again and again, but an event B that finds A's record at index 3 is refused.
bool InboundKeys::isReplay(const Entry& entry, std::uint32_t messageIndex, const EventId& event) {
    const qint64 index = messageIndex;
    if (_database.execute("INSERT OR IGNORE INTO crypto_seen_messages VALUES (?, ?, ?)", entry.number, index,
                          event) > 0)
        return false;
    return _database
        .query(
            "SELECT 1 FROM crypto_seen_messages WHERE key_number = ? AND message_index = ? AND event_id != ?",
            entry.number, index, event)
        .next();
}

DecryptionFailure InboundKeys::missingKey(const RoomKeyId& id, const UserId& sender) const {
    // The sender is part of the lookup, so a code from anyone else does not explain this sender's
    // message. Codes without a text of their own get the general one.
    auto row = _database.query(
        "SELECT code FROM crypto_withheld WHERE room_id = ? AND session_id = ? AND sender = ?", id.roomId,
        id.sessionId, sender);
    const QString code = row.next() ? row.text(0) : QString();
    if (code == withheld_code::kUnverified)
        return {"The sender does not share keys with unverified sessions.", true};
    if (code == withheld_code::kBlocked) return {"The sender has blocked this session.", true};
    return {"The key of the message has not arrived.", true};
}

void InboundKeys::noteWithheld(const RoomKeyId& id, const UserId& sender, const QString& code) {
    _database.execute("REPLACE INTO crypto_withheld (room_id, session_id, sender, code) VALUES (?, ?, ?, ?)",
                      id.roomId, id.sessionId, sender, code);
}

// The id is stored as well as returned, so that `requestId` can still find it after a restart.
QString InboundKeys::expect(const RoomKeyId& id) {
    const QString request = randomId();
    _database.execute("REPLACE INTO crypto_key_requests VALUES (?, ?, ?)", id.roomId, id.sessionId, request);
    return request;
}

QString InboundKeys::requestId(const RoomKeyId& id) const {
    auto row =
        _database.query("SELECT request_id FROM crypto_key_requests WHERE room_id = ? AND session_id = ?",
                        id.roomId, id.sessionId);
    return row.next() ? row.text(0) : QString();
}

void InboundKeys::closeRequest(const RoomKeyId& id) {
    _database.execute("DELETE FROM crypto_key_requests WHERE room_id = ? AND session_id = ?", id.roomId,
                      id.sessionId);
}

QList<ExportedRoomKey> InboundKeys::dueForBackup(int limit) {
    QList<ExportedRoomKey> keys;
    auto rows = _database.query(
        "SELECT room_id, session_id FROM crypto_inbound_keys WHERE NOT backed_up LIMIT ?", qint64(limit));
    while (rows.next()) keys.append(exportKey({RoomId(rows.text(0)), rows.text(1)}).value());
    return keys;
}

void InboundKeys::markBackedUp(const QList<ExportedRoomKey>& keys) {
    for (const ExportedRoomKey& key : keys) {
        const Entry* entry = find(key.id);
        // If a key was exported from index 10 and a copy from 4 arrived during the upload, the
        // indexes differ and the row stays due, so that the better copy is uploaded as well.
        if (!entry || entry->session.firstKnownIndex() != key.firstIndex) continue;
        _database.execute("UPDATE crypto_inbound_keys SET backed_up = 1 WHERE number = ?", entry->number);
    }
}

// This includes keys that were imported from a backup and so were never due before.
void InboundKeys::markAllDueForBackup() {
    _database.execute("UPDATE crypto_inbound_keys SET backed_up = 0");
}

}  // namespace ostrel::matrix
