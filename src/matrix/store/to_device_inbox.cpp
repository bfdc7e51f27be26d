/*
 * Queues to-device messages in a table until their receivers have them. `add` seals content and
 * encryption info together as one JSON object; `waiting` opens all entries in the order of their
 * numbers and reports the last number, which the caller gives to `forget` after handing them on.
 */
#include "matrix/store/to_device_inbox.h"

#include "matrix/store/secret_box.h"
#include "matrix/store/store.h"

namespace ostrel::matrix {
namespace {

Json toJson(const EncryptionInfo& info) {
    return Json::object(
        {{"device_id", info.senderDeviceId}, {"sender_key", info.senderKey}, {"trust", qint64(info.trust)}});
}

EncryptionInfo encryptionInfoFrom(JsonView json) {
    // A number outside the enum's range reads as `unknown` rather than becoming a value without a
    // name.
    const qint64 trust = json["trust"].toInt();
    return {.senderDeviceId = json["device_id"].toString(),
            .senderKey = json["sender_key"].toString(),
            .trust = trust >= qint64(SenderTrust::unknown) && trust <= qint64(SenderTrust::verified)
                         ? SenderTrust(trust)
                         : SenderTrust::unknown};
}

}  // namespace

void ToDeviceInbox::add(const ToDeviceEvent& event) {
    Json sealed = Json::object({{"content", event.content}});
    // Set only when present, so that `waiting` can tell a message without encryption info by the
    // missing object.
    if (event.encryption) sealed.set("encryption", toJson(*event.encryption));
    _context.database->execute("INSERT INTO to_device_inbox (sender, type, sealed) VALUES (?, ?, ?)",
                               event.sender, event.type, seal(sealed.serialize(), _context.storeKey));
}

ToDeviceInbox::Waiting ToDeviceInbox::waiting() const {
    Waiting waiting;
    for (auto rows = _context.database->query(
             "SELECT number, sender, type, sealed FROM to_device_inbox ORDER BY number");
         rows.next();) {
        const Json opened = Json::tryParse(unseal(rows.bytes(3), _context.storeKey)).value_or(Json());
        ToDeviceEvent event{UserId(rows.text(1)), rows.text(2), opened["content"]};
        if (opened["encryption"].isObject()) event.encryption = encryptionInfoFrom(opened["encryption"]);
        waiting.events.append(std::move(event));
        // Also advances for an entry whose opened bytes are not JSON, so `forget` clears it with
        // the rest.
        waiting.last = rows.integer(0);
    }
    return waiting;
}

void ToDeviceInbox::forget(qint64 last) {
    // Messages added after `waiting` ran have higher numbers and stay.
    _context.database->execute("DELETE FROM to_device_inbox WHERE number <= ?", last);
}

}  // namespace ostrel::matrix
