/*
 * Works through a verification by short strings as a chain of contents taken in and handed out,
 * without any sending of its own. The starter goes through `takeAccept`, `ownKey` and `takeKey`,
 * the acceptor through `accept`, `takeKey` and `ownKey`; then both use `vouchFor` and `checkMac`.
 * `choose` settles the methods for either role, and the MAC method it stores also marks the start
 * as answered. Steps out of order are refused by means of that mark and `_hasTheirKey`.
 */
#include "matrix/crypto/verification/sas_exchange.h"

#include "base/digest.h"
#include "matrix/crypto/formats/cipher.h"

namespace ostrel::matrix {
namespace {

const QString kAgreement = "curve25519-hkdf-sha256";
const QString kHash = "sha256";
const QString kMac = "hkdf-hmac-sha256.v2";
const QString kLegacyMac = "hkdf-hmac-sha256";
const QString kEmoji = "emoji";
const QString kDecimal = "decimal";
const QString kKeyListId = "KEY_IDS";

// Six bytes are 48 bits, enough for either form: seven emoji take 7 * 6 = 42 bits and three
// numbers 3 * 13 = 39. Both are read from the same top bits.
constexpr int kSasBytes = 6;
constexpr int kEmojiCount = 7;
constexpr int kBitsPerEmoji = 6;
constexpr int kNumberCount = 3;
constexpr int kBitsPerNumber = 13;
// Thirteen bits give 0 to 8191, so with this offset each number lies between 1000 and 9191 and has
// four digits.
constexpr int kLowestNumber = 1000;

void require(bool condition, QLatin1StringView code) {
    if (!condition) throw VerificationError(code);
}

/// The first `count` groups of `width` bits, each plus `offset`.
QList<int> bitGroups(const QByteArray& bytes, int count, int width, int offset = 0) {
    quint64 bits = 0;
    // Without the cast, a byte from 0x80 up could be sign-extended where `char` is signed, and
    // would overwrite the bits gathered so far.
    for (const char byte : bytes) bits = bits << 8 | quint8(byte);
    QList<int> groups;
    // Groups are cut from the top of 48 bits, so `bytes` must hold exactly `kSasBytes`. For emoji
    // the shifts run 42, 36 and so on down to 6, with mask 63; for numbers they are 35, 22 and 9,
    // with mask 8191. The lowest bits stay unused.
    for (int i = 1; i <= count; ++i)
        groups.append(offset + int(bits >> (8 * kSasBytes - i * width) & ((1U << width) - 1)));
    return groups;
}

// Takes the same time wherever the first difference lies, so timing does not tell how much of a
// guess was right.
bool isSameMac(const QString& ours, JsonView theirs) {
    return constantTimeEquals(ours.toUtf8(), theirs.toString().toUtf8());
}

}  // namespace

Json SasExchange::offer() {
    return Json::object({
        {"method", QString(kMethod)},
        {"key_agreement_protocols", QStringList{kAgreement}},
        {"hashes", QStringList{kHash}},
        {"message_authentication_codes", QStringList{kMac, kLegacyMac}},
        {"short_authentication_string", QStringList{kEmoji, kDecimal}},
    });
}

// `start` must equal what the other side hashes, including the sender's device and the flow, or
// the commitments will differ.
SasExchange::SasExchange(Role role, Party us, Party them, QString flowId, Json start)
    : _role(role),
      _us(std::move(us)),
      _them(std::move(them)),
      _flowId(std::move(flowId)),
      _start(std::move(start)) {}

Json SasExchange::accept() {
    require(_start["method"].toString() == kMethod, cancel_code::kUnknownMethod);
    // Must come before the answer is built, since it fills `_macMethod` and `_stringMethods`.
    choose(_start["key_agreement_protocols"].toStringList(), _start["hashes"].toStringList(),
           _start["message_authentication_codes"].toStringList(),
           _start["short_authentication_string"].toStringList());
    return Json::object({
        {"method", QString(kMethod)},
        {"key_agreement_protocol", kAgreement},
        {"hash", kHash},
        {"message_authentication_code", _macMethod},
        {"short_authentication_string", _stringMethods},
        {"commitment", commitment(_sas.publicKey())},
    });
}

void SasExchange::takeAccept(JsonView content) {
    require(_role == Role::starter && isUnanswered(), cancel_code::kUnexpectedMessage);
    // An accept names one choice each, so lists of one element let `choose` check it like an
    // offer. A choice that we do not support ends in `kUnknownMethod`.
    choose({content["key_agreement_protocol"].toString()}, {content["hash"].toString()},
           {content["message_authentication_code"].toString()},
           content["short_authentication_string"].toStringList());
    // It can only be checked once the key itself arrives, in `takeKey`.
    _theirCommitment = content["commitment"].toString();
}

Json SasExchange::ownKey() const {
    return Json::object({{"key", _sas.publicKey()}});
}

ShortAuthenticationString SasExchange::takeKey(JsonView content) {
    // Only one key is taken: a second one would change the secret after the users have begun to
    // compare.
    require(!isUnanswered() && !_hasTheirKey, cancel_code::kUnexpectedMessage);
    const QString theirKey = content["key"].toString();
    // The acceptor has committed to its key before seeing ours, so it cannot search for matching emoji.
    if (_role == Role::starter)
        require(decodeBase64(commitment(theirKey)) == decodeBase64(_theirCommitment),
                cancel_code::kMismatchedCommitment);
    try {
        _sas.setTheirKey(theirKey);
    } catch (const olm::Error&) {
        throw VerificationError(cancel_code::kInvalidMessage);
    }
    _hasTheirKey = true;

    // Both sides must derive the same bytes, so the starter's user, device and key come first on
    // both. The acceptor therefore swaps: if A starts and B accepts, both join A's three parts,
    // then B's, then the flow id.
    QStringList first{_us.user.toString(), _us.deviceId, _sas.publicKey()};
    QStringList second{_them.user.toString(), _them.deviceId, theirKey};
    if (_role == Role::acceptor) std::swap(first, second);
    const QByteArray bytes = _sas.generateBytes(
        "MATRIX_KEY_VERIFICATION_SAS|" + (first + second).join(u'|') + u'|' + _flowId, kSasBytes);
    return {
        .emoji =
            _stringMethods.contains(kEmoji) ? bitGroups(bytes, kEmojiCount, kBitsPerEmoji) : QList<int>(),
        .numbers = bitGroups(bytes, kNumberCount, kBitsPerNumber, kLowestNumber),
    };
}

// Besides a MAC for each key there is one over the list of ids, so that a key removed on the way
// is noticed.
Json SasExchange::vouchFor(const QList<SigningKey>& keys) const {
    Json content;
    QStringList ids;
    for (const SigningKey& key : keys) {
        content.setAt({"mac", key.id()}, mac(_us, _them, key.id(), key.publicKey));
        ids.append(key.id());
    }
    // `checkMac` sorts as well; ids B and A are joined as "A,B" on both sides whatever their order
    // in the JSON.
    ids.sort();
    return content.set("keys", mac(_us, _them, kKeyListId, ids.join(u',')));
}

// The MACs are recomputed with the parties swapped, as the other side was the sender. Ids that
// match neither the device nor the master key known to us are passed over, but a wrong MAC for a
// known key fails the whole check.
SasExchange::Proof SasExchange::checkMac(JsonView content, const UserKeys& theirKeys) const {
    require(_hasTheirKey, cancel_code::kUnexpectedMessage);
    QStringList ids;
    for (const auto& [id, value] : content["mac"].members()) ids.append(id);
    ids.sort();
    require(isSameMac(mac(_them, _us, kKeyListId, ids.join(u',')), content["keys"]),
            cancel_code::kKeyMismatch);

    const auto isProven = [&](const SigningKey& key) {
        // An empty key proves nothing, so a device or identity that we have no key for cannot
        // pass.
        if (key.publicKey.isEmpty() || !ids.contains(key.id())) return false;
        require(isSameMac(mac(_them, _us, key.id(), key.publicKey), content["mac"][key.id()]),
                cancel_code::kKeyMismatch);
        return true;
    };
    Proof proof;
    if (const DeviceKeys device = theirKeys.devices.value(_them.deviceId); isProven(device.signingKey()))
        proof.device = device;
    if (isProven(SigningKey::crossSigning(_them.user, theirKeys.identity.masterKey)))
        proof.identity = theirKeys.identity;
    // A valid list that vouches for no key known to us must not count as a success.
    require(proof.device || proof.identity, cancel_code::kKeyMismatch);
    return proof;
}

void SasExchange::choose(const QStringList& agreements, const QStringList& hashes, const QStringList& macs,
                         const QStringList& strings) {
    _stringMethods = {kEmoji, kDecimal};
    // Filtering our own list keeps our order and drops whatever we do not know.
    _stringMethods.removeIf([&](const QString& method) { return !strings.contains(method); });
    // The newer MAC wins if both are listed. If neither is, this falls to the legacy one, and the
    // check below refuses it.
    const QString& macMethod = macs.contains(kMac) ? kMac : kLegacyMac;
    require(agreements.contains(kAgreement) && hashes.contains(kHash) && macs.contains(macMethod) &&
                !_stringMethods.isEmpty(),
            cancel_code::kUnknownMethod);
    // Set only after the checks, because `isUnanswered` reads it: a refused choice does not count
    // as an answer.
    _macMethod = macMethod;
}

QString SasExchange::commitment(const QString& publicKey) const {
    // Hashes the key as base64 text, directly followed by the start in canonical JSON, so the
    // order of its members makes no difference.
    return encodeBase64(sha256(publicKey.toUtf8() + canonicalJson(_start)));
}

QString SasExchange::mac(const Party& from, const Party& to, const QString& keyId,
                         const QString& value) const {
    // The sender comes before the receiver, so a MAC that is merely sent back to its author does
    // not match. Flow and key id tie it to one verification and one key.
    const QString info = "MATRIX_KEY_VERIFICATION_MAC" + from.user.toString() + from.deviceId +
                         to.user.toString() + to.deviceId + _flowId + keyId;
    return _macMethod == kMac ? _sas.mac(value, info) : _sas.legacyMac(value, info);
}

}  // namespace ostrel::matrix
