/*
 * Checks what a key query's answer claims about one user's identity and devices, and merges what
 * passes into the state held for that user. `merge` reads the identity first, because both the
 * cross-signing check of a device and the test for clashing names depend on it, and then builds
 * the device list anew. Marks come from the previous state and a pinned key is not replaced, so an
 * answer cannot pass off another key under a known device id. `toJson` and `fromJson` carry that
 * state to and from the store, without checking signatures again.
 */
#include "matrix/crypto/user_keys.h"

#include "matrix/crypto/formats/cipher.h"

namespace ostrel::matrix {
namespace {

constexpr qsizetype kPublicKeySize = 32;

// Ed25519 and Curve25519 public keys are both 32 bytes long, so one test serves for both. An empty
// text decodes to nothing and fails.
bool isPublicKey(const QString& text) {
    return decodeBase64(text).size() == kPublicKeySize;
}

/// Empty unless `object` is a cross-signing key of `user` for `usage`.
QString crossSigningKey(JsonView object, const UserId& user, const QString& usage) {
    // A cross-signing object has to hold exactly one key, so the loop below has just one candidate
    // to judge.
    if (object["user_id"].toString() != user.toString() || !object["usage"].toStringList().contains(usage) ||
        object["keys"].size() != 1)
        return {};
    for (const auto& [id, value] : object["keys"].members()) {
        const QString key = value.toString();
        // The id has to be the one that follows from the key itself, so that no key can be listed
        // under the name of another.
        if (isPublicKey(key) && id == SigningKey::crossSigning(user, key).id()) return key;
    }
    return {};
}

// Without a valid master key the whole identity is empty, since nothing else could vouch for the
// subkeys.
Identity readIdentity(const UserId& user, JsonView answer, const UserId& ownUser) {
    const JsonView master = answer["master_keys"][user.toString()];
    Identity identity{.masterKey = crossSigningKey(master, user, "master")};
    if (!identity.exists()) return {};
    identity.signedForm = signedForm(master);

    // The usage serves twice: `self_signing` is looked up under `self_signing_keys` and has to be
    // among the object's own usages too. A subkey that the master key has not signed comes out
    // empty, and the rest of the identity still stands.
    const auto subkey = [&](const QString& usage) {
        const JsonView object = answer[QString(usage + "_keys")][user.toString()];
        return isSignedBy(object, SigningKey::crossSigning(user, identity.masterKey))
                   ? crossSigningKey(object, user, usage)
                   : QString();
    };
    identity.selfSigningKey = subkey("self_signing");
    identity.userSigningKey = subkey("user_signing");

    for (const auto& [keyId, signature] : master["signatures"][ownUser.toString()].members()) {
        // A signature's id has the form `ed25519:KEY`, and the part after the colon is the key
        // that claims to have signed. That is only a claim until the signature is checked with
        // this key. Whether it is the present user-signing key is left to
        // `DeviceStore::verifyVouchedIdentities`.
        const QString key = keyId.section(u':', 1);
        if (isSignedBy(master, SigningKey::crossSigning(ownUser, key))) identity.vouchedForBy.append(key);
    }
    return identity;
}

std::optional<DeviceKeys> readDevice(const UserId& user, const QString& id, JsonView object,
                                     const Identity& identity) {
    // The display name comes from the `unsigned` part, which signatures do not cover, so it proves
    // nothing about the device.
    DeviceKeys device{
        .user = user,
        .id = id,
        .displayName = object["unsigned"]["device_display_name"].toString(),
        .curve25519 = object["keys"][QString("curve25519:" + id)].toString(),
        .ed25519 = object["keys"][QString("ed25519:" + id)].toString(),
        .signedForm = signedForm(object),
    };
    // The answer files the object under a user and an id, but only the fields inside are signed.
    // Comparing them keeps one device's valid object from being shown as another device.
    const bool namesItself =
        object["user_id"].toString() == user.toString() && object["device_id"].toString() == id;
    if (!namesItself || !isPublicKey(device.curve25519) || !isSignedBy(object, device.signingKey()))
        return std::nullopt;
    // A device that fails this is still accepted; it only lacks the identity's word.
    device.isCrossSigned = isSignedBy(object, SigningKey::crossSigning(user, identity.selfSigningKey));
    return device;
}

/// Devices and cross-signing keys share one space of key ids, so such a device could be verified in the key's
/// place.
bool isNamedLikeIdentity(const QString& deviceId, const Identity& identity) {
    return deviceId == identity.masterKey || deviceId == identity.selfSigningKey ||
           deviceId == identity.userSigningKey;
}

}  // namespace

bool UserKeys::isVerified(const DeviceKeys& device) const {
    // The user's own mark outranks the identity: a blocked device stays unverified even if a
    // verified identity has signed it, and a verified one needs no cross-signature.
    if (device.mark != DeviceMark::none) return device.mark == DeviceMark::verified;
    return device.isCrossSigned && isIdentityVerified();
}

void UserKeys::merge(const UserId& user, JsonView answer, const UserId& ownUser) {
    // An identity can be replaced but not withdrawn, so an answer without one changes nothing.
    if (const Identity published = readIdentity(user, answer, ownUser); published.exists()) {
        // This holds for a user's first identity too. There is no old one to vouch for anything
        // then, so only marks decide below.
        if (published.masterKey != identity.masterKey) {
            // Devices that the old identity vouched for are no less genuine for its being replaced.
            for (DeviceKeys& device : devices) {
                // This has to run before `identity` is replaced, because `isVerified` compares the
                // old master key with the verified one. Afterwards, devices that counted only
                // through their cross-signature would lose their standing. A blocked device is not
                // verified and keeps its mark.
                if (isVerified(device)) device.mark = DeviceMark::verified;
                // An entry that is kept below without being read anew would otherwise carry the
                // old identity's signature over to the new one.
                device.isCrossSigned = false;
            }
        }
        identity = published;
    }

    // Devices that the answer does not list drop out here, but their pins stay, so a device id
    // cannot return with another key.
    QMap<QString, DeviceKeys> listed;
    for (const auto& [id, object] : answer["device_keys"][user.toString()].members()) {
        if (isNamedLikeIdentity(id, identity)) continue;
        auto device = readDevice(user, id, object, identity);
        // An id without a pin is compared with its own key and passes, and is then pinned. If an
        // id was first seen with key A, an object with key B fails, and the entry with A is kept
        // if there still is one.
        if (device && pinnedKeys.value(id, device->ed25519) == device->ed25519) {
            // For a new device `value` gives a default entry, whose mark is `none`.
            device->mark = devices.value(id).mark;
            pinnedKeys.insert(id, device->ed25519);
            listed.insert(id, *device);
        } else if (devices.contains(id)) {
            listed.insert(id, devices.value(id));
        }
    }
    devices = listed;
    wasFetched = true;
}

// The user is not part of the JSON but comes from the row that holds it.
UserKeys UserKeys::fromJson(const UserId& user, JsonView json) {
    UserKeys keys{
        .identity =
            {
                .masterKey = json["master"].toString(),
                .selfSigningKey = json["selfSigning"].toString(),
                .userSigningKey = json["userSigning"].toString(),
                .signedForm = json["signedForm"].toString().toUtf8(),
                .vouchedForBy = json["vouchedForBy"].toStringList(),
            },
        .verifiedMasterKey = json["verifiedMaster"].toString(),
        .isTracked = json["tracked"].toBool(),
        .wasFetched = json["fetched"].toBool(),
        .pendingChanges = int(json["pendingChanges"].toInt()),
    };
    for (const auto& [id, key] : json["pinned"].members()) keys.pinnedKeys.insert(id, key.toString());
    for (const auto& [id, device] : json["devices"].members()) {
        // Marks are stored as numbers: 0 is none, 1 verified and 2 blocked. Reordering
        // `DeviceMark` would change the meaning of what is already stored.
        keys.devices[id] = {
            .user = user,
            .id = id,
            .displayName = device["name"].toString(),
            .curve25519 = device["curve25519"].toString(),
            .ed25519 = device["ed25519"].toString(),
            .signedForm = device["signedForm"].toString().toUtf8(),
            .isCrossSigned = device["crossSigned"].toBool(),
            .mark = DeviceMark(device["mark"].toInt()),
        };
    }
    return keys;
}

// Names here have to match those in `fromJson`; a field missing from either is lost at the next
// start.
Json UserKeys::toJson() const {
    auto json = Json::object({
        {"master", identity.masterKey},
        {"selfSigning", identity.selfSigningKey},
        {"userSigning", identity.userSigningKey},
        {"signedForm", QString::fromUtf8(identity.signedForm)},
        {"vouchedForBy", identity.vouchedForBy},
        {"verifiedMaster", verifiedMasterKey},
        {"tracked", isTracked},
        {"fetched", wasFetched},
        {"pendingChanges", pendingChanges},
    });
    for (const auto& [id, key] : pinnedKeys.asKeyValueRange()) json.setAt({"pinned", id}, key);
    for (const DeviceKeys& device : devices) {
        auto stored = Json::object({
            {"name", device.displayName},
            {"curve25519", device.curve25519},
            {"ed25519", device.ed25519},
            {"signedForm", QString::fromUtf8(device.signedForm)},
            {"crossSigned", device.isCrossSigned},
            {"mark", int(device.mark)},
        });
        json.setAt({"devices", device.id}, std::move(stored));
    }
    return json;
}

}  // namespace ostrel::matrix
