/*
 * Decides who needs a media key, and writes and reads the message that carries it.
 * `planKeyDistribution` keeps no state: the caller passes in the holders and the key's age, and
 * applies the returned plan. `buildKeyContent` writes the key under two field names, and
 * `parseKeyContent` can take it from either.
 */
#include "features/call/keys/call_keys.h"

#include "base/digest.h"
#include "features/call/rtc/call_member.h"

namespace ostrel::call {

KeyPlan planKeyDistribution(bool keyExists, Duration keyAge, const QList<KeyRecipient>& members,
                            const QString& ownDevice, const matrix::UserId& ownUser,
                            const QList<KeyRecipient>& holders) {
    QList<KeyRecipient> others;
    for (const KeyRecipient& member : members) {
        if (member.user != ownUser || member.deviceId != ownDevice) others.append(member);
    }
    if (keyExists) {
        // A holder who is gone forces a rotation, so that the key they have does not open what is
        // sent later. With holders A and B and others A, B and C, a key younger than
        // `kKeyShareWindow` goes to C alone; an older one is replaced, and A, B and C all get the
        // new one.
        const bool someoneLeft = std::ranges::any_of(
            holders, [&](const KeyRecipient& holder) { return !others.contains(holder); });
        QList<KeyRecipient> joiners;
        for (const KeyRecipient& other : others) {
            if (!holders.contains(other)) joiners.append(other);
        }
        if (!someoneLeft && joiners.isEmpty()) return {};
        if (!someoneLeft && keyAge < kKeyShareWindow) return {.rotate = false, .recipients = joiners};
    }
    return {.rotate = true, .recipients = others};
}

QByteArray generateMediaKey() {
    return secureRandomBytes(kMediaKeyBytes);
}

Json buildKeyContent(const QString& ownDevice, int index, const QByteArray& key, const matrix::RoomId& room,
                     const matrix::UserId& ownUser, qint64 nowMs) {
    const QString identity = livekitIdentity(ownUser, ownDevice);
    const Json mediaKey = Json::object({{"index", index}, {"key", QString::fromLatin1(key.toBase64())}});
    return Json::object({
        {"room_id", room},
        {"member_id", identity},
        {"media_key", mediaKey},
        {"keys", mediaKey},
        {"member", Json::object({{"claimed_device_id", ownDevice}, {"id", identity}})},
        {"sent_ts", nowMs},
    });
}

std::optional<ReceivedKey> parseKeyContent(JsonView content, const matrix::RoomId& room,
                                           const matrix::UserId& sender, const QString& senderDevice) {
    if (content["room_id"].toString() != room.toString()) return std::nullopt;
    const QString device = content["member"]["claimed_device_id"].toString();
    // The device claimed in the content must be the one the message came from, so a key is not
    // filed under another device.
    if (device.isEmpty() || device != senderDevice) return std::nullopt;
    for (const char* field : {"media_key", "keys"}) {
        const JsonView entry = content[field];
        const QString text = entry["key"].toString();
        const auto index = entry["index"].asInt();
        if (!entry.isObject() || text.isEmpty() || !index || *index < 0 || *index >= kKeyIndexCount) continue;
        QString normalised = text;
        // Takes URL-safe and unpadded Base64 too: a 16-byte key sent as 22 characters gets two `=`
        // to reach 24.
        normalised.replace(u'-', u'+').replace(u'_', u'/');
        while (normalised.size() % 4) normalised.append(u'=');
        const auto decoded =
            QByteArray::fromBase64Encoding(normalised.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded || decoded.decoded.isEmpty()) return std::nullopt;
        return ReceivedKey{livekitIdentity(sender, device), int(*index), decoded.decoded};
    }
    return std::nullopt;
}

}  // namespace ostrel::call
