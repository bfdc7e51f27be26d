/*
 * Converts room keys between the struct and two JSON forms: the content of a forwarded key, and a
 * backup entry whose secret part is sealed for the backup's public key. Both writers start from
 * the same common fields and add the sender's Ed25519 key in the place their form expects.
 */
#include "matrix/crypto/formats/exported_room_key.h"

#include "matrix/crypto/formats/names.h"
#include "matrix/crypto/formats/olm.h"

namespace ostrel::matrix {
namespace {

Json commonFields(const ExportedRoomKey& key) {
    return Json::object({
        {"algorithm", QString(algorithm::kMegolm)},
        {"session_key", key.sessionKey},
        {"sender_key", key.senderCurve25519},
        {"forwarding_curve25519_key_chain", Json::array()},
    });
}

}  // namespace

// The fields are taken over without a check, and firstIndex keeps its default of 0 because it is
// not read from the content.
ExportedRoomKey ExportedRoomKey::fromForwarded(JsonView content) {
    return {
        .id = {RoomId(content["room_id"].toString()), content["session_id"].toString()},
        .sessionKey = content["session_key"].toString(),
        .senderCurve25519 = content["sender_key"].toString(),
        .senderEd25519 = content["sender_claimed_ed25519_key"].toString(),
    };
}

Json ExportedRoomKey::toForwarded() const {
    return commonFields(*this)
        .set("room_id", id.roomId.toString())
        .set("session_id", id.sessionId)
        .set("sender_claimed_ed25519_key", senderEd25519);
}

// The id comes from the caller, since toBackup writes neither room nor session id into the entry.
// A failed unsealing and a plaintext that is not JSON both end as no key.
std::optional<ExportedRoomKey> ExportedRoomKey::fromBackup(const RoomKeyId& id, JsonView entry,
                                                           const QByteArray& privateKey) try {
    const JsonView data = entry["session_data"];
    const olm::SealedMessage sealed{data["ciphertext"].toString(), data["mac"].toString(),
                                    data["ephemeral"].toString()};
    const auto key = Json::tryParse(olm::unseal(privateKey, sealed));
    if (!key) return std::nullopt;
    return ExportedRoomKey{
        .id = id,
        .sessionKey = (*key)["session_key"].toString(),
        .senderCurve25519 = (*key)["sender_key"].toString(),
        .senderEd25519 = (*key)["sender_claimed_keys"]["ed25519"].toString(),
    };
} catch (const olm::Error&) {
    return std::nullopt;
}

Json ExportedRoomKey::toBackup(const QString& publicKey) const {
    const auto sealed = olm::seal(
        publicKey, commonFields(*this).setAt({"sender_claimed_keys", "ed25519"}, senderEd25519).serialize());
    // Only session_data is encrypted. The index and the other fields beside it can be read by
    // whoever stores the entry.
    return Json::object({
        {"first_message_index", firstIndex},
        {"forwarded_count", 0},
        {"is_verified", false},
        {"session_data",
         Json::object(
             {{"ciphertext", sealed.ciphertext}, {"mac", sealed.mac}, {"ephemeral", sealed.ephemeral}})},
    });
}

}  // namespace ostrel::matrix
