/*
 * Decides for each room which Megolm key the next message uses and which devices still have to be
 * sent it. `plan` compares the devices that may read now with the stored shares, replaces the key
 * where needed and returns what to send, but it does not mark anything as sent. The caller reports
 * the outcome through `record`, and the next `plan` builds on that. `encrypt` then uses whichever
 * key is stored for the room, so a plan must have come first.
 */
#include "matrix/crypto/vault/outbound_keys.h"

#include "matrix/crypto/formats/names.h"
#include "matrix/crypto/vault/inbound_keys.h"
#include "matrix/store/database.h"

namespace ostrel::matrix {
namespace {

using Share = OutboundKeys::Share;

constexpr RotationLimits kLaxestLimits{.messages = 10'000, .age = std::chrono::days(90)};

auto addressOf(const DeviceKeys& device) {
    return std::tuple(device.user, device.id, device.curve25519);
}

bool mayHoldKey(Share share) {
    return share == Share::offered || share == Share::delivered;
}

}  // namespace

RotationLimits RotationLimits::of(JsonView settings) {
    // Values that are not positive give the usual limit, and large ones are capped: 0 messages
    // becomes 100, 50'000 becomes 10'000, and 20 stays 20.
    const auto limit = [&](const char* name, qint64 usual, qint64 laxest) {
        const qint64 value = settings[name].toInt();
        return value > 0 ? std::min(value, laxest) : usual;
    };
    const RotationLimits usual;
    return {
        .messages = limit("rotation_period_msgs", usual.messages, kLaxestLimits.messages),
        .age = std::chrono::milliseconds(
            limit("rotation_period_ms", usual.age.count(), kLaxestLimits.age.count())),
    };
}

SharePlan OutboundKeys::plan(const RoomId& room, const QList<UserId>& members, const KeyDirectory& directory,
                             const RotationLimits& limits, qint64 nowMs) {
    std::map<Address, DeviceKeys> readers;
    std::map<Address, DeviceKeys> refused;
    for (const UserId& member : members) {
        for (const DeviceKeys& device : directory.keysOf(member).devices) {
            if (directory.isThisDevice(device)) continue;
            (directory.mayEncryptTo(device) ? readers : refused).emplace(addressOf(device), device);
        }
    }

    std::optional<Entry> entry = load(room);
    std::map<Address, Share> shared = shares(room);
    // Devices recorded as refused or unreachable do not count as holders, so their leaving does
    // not replace the key. A holder that is now refused, gone, or listed with another Curve25519
    // key does.
    const auto hasLeft = [&](const auto& share) {
        return mayHoldKey(share.second) && !readers.contains(share.first);
    };
    // With a limit of 100, the messages at index 0 to 99 share a key and the next plan replaces
    // it. The absolute difference makes the key expire as well if the clock is set back by more
    // than the limit.
    const bool isSpent = !entry || entry->session.messageIndex() >= limits.messages ||
                         std::abs(nowMs - entry->createdAtMs) >= limits.age.count();
    if (isSpent || std::ranges::any_of(shared, hasLeft)) {
        entry = rotate(room, directory.own, nowMs);
        // `rotate` has deleted the stored shares. This copy must follow, or devices that had the
        // old key would be taken to have the new one.
        shared.clear();
    }

    SharePlan plan{.sessionId = entry->session.id()};
    const auto isRecorded = [&](const Address& address, Share share) {
        return shared.contains(address) && shared.at(address) == share;
    };
    for (const auto& [address, device] : readers) {
        // Anything short of delivered is tried again at each plan, including offered and
        // unreachable.
        if (!isRecorded(address, Share::delivered)) plan.recipients.append(device);
        if (isRecorded(address, Share::unreachable)) plan.unreachableKeys.insert(device.curve25519);
    }
    for (const auto& [address, device] : refused) {
        if (!isRecorded(address, Share::refused)) plan.refused.append(device);
    }
    plan.roomKey = Json::object({
        {"algorithm", QString(algorithm::kMegolm)},
        {"room_id", room},
        {"session_id", plan.sessionId},
        {"session_key", entry->session.sessionKey()},
    });
    return plan;
}

// The share is stored as the number of its enumerator, and `shares` casts it back, so reordering
// `Share` would change the meaning of existing rows.
void OutboundKeys::record(const RoomId& room, const QList<DeviceKeys>& devices, Share share) {
    for (const DeviceKeys& device : devices) {
        _database.execute("REPLACE INTO crypto_shares VALUES (?, ?, ?, ?, ?)", room, device.user, device.id,
                          device.curve25519, qint64(share));
    }
}

// Going back to offered, instead of deleting the row, makes the next plan list the device again
// while it still counts as a holder whose leaving replaces the key.
void OutboundKeys::offerAgain(const QString& curve25519) {
    _database.execute("UPDATE crypto_shares SET share = ? WHERE curve25519 = ? AND share = ?",
                      qint64(Share::offered), curve25519, qint64(Share::delivered));
}

Json OutboundKeys::encrypt(const RoomId& room, const DeviceKeys& own, const QString& type,
                           const Json& content) {
    // Throws std::bad_optional_access if the room has no key yet.
    Entry entry = load(room).value();
    const QString ciphertext = entry.session.encrypt(
        Json::object({{"type", type}, {"content", content}, {"room_id", room}}).serialize());
    // Stored before the ciphertext is handed out, so that a restart cannot use the same message
    // index twice.
    save(room, entry);
    return Json::object({
        {"algorithm", QString(algorithm::kMegolm)},
        {"ciphertext", ciphertext},
        {"session_id", entry.session.id()},
        {"sender_key", own.curve25519},
        {"device_id", own.id},
    });
}

std::optional<OutboundKeys::Entry> OutboundKeys::load(const RoomId& room) const {
    auto row = _database.query("SELECT pickle, created_at FROM crypto_outbound_keys WHERE room_id = ?", room);
    if (!row.next()) return std::nullopt;
    return Entry{olm::OutboundGroupSession::unpickle(row.bytes(0), _storeKey), row.integer(1)};
}

std::map<OutboundKeys::Address, Share> OutboundKeys::shares(const RoomId& room) const {
    std::map<Address, Share> shared;
    auto rows = _database.query(
        "SELECT user_id, device_id, curve25519, share FROM crypto_shares WHERE room_id = ?", room);
    while (rows.next())
        shared.emplace(Address(UserId(rows.text(0)), rows.text(1), rows.text(2)), Share(rows.integer(3)));
    return shared;
}

OutboundKeys::Entry OutboundKeys::rotate(const RoomId& room, const DeviceKeys& own, qint64 nowMs) {
    Entry entry{olm::OutboundGroupSession::create(), nowMs};
    // Taken before anything is encrypted, so this device can read all it writes from index 0 on.
    // `plan` therefore leaves it out of the recipients.
    _inbound.add({room, entry.session.id()}, entry.session.sessionKey(),
                 {own.user, own.curve25519, own.ed25519});
    _database.execute("DELETE FROM crypto_shares WHERE room_id = ?", room);
    save(room, entry);
    return entry;
}

void OutboundKeys::save(const RoomId& room, const Entry& entry) {
    _database.execute("REPLACE INTO crypto_outbound_keys VALUES (?, ?, ?)", room,
                      entry.session.pickle(_storeKey), entry.createdAtMs);
}

}  // namespace ostrel::matrix
