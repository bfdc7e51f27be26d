#pragma once

#include <QMap>
#include <QStringList>

#include "base/json.h"
#include "matrix/crypto/formats/signing.h"
#include "matrix/ids.h"

namespace ostrel::matrix {

/// What the user has said about a device on this one.
enum class DeviceMark { none, verified, blocked };

/// The keys of one device. Only those that carry the device's own valid signature get this far.
struct DeviceKeys {
    UserId user;
    QString id;
    QString displayName;  ///< As the server gives it; may be empty.
    QString curve25519;
    QString ed25519;
    /// What another signature of the device has to cover.
    QByteArray signedForm;
    /// Signed by the identity that its user publishes, whether or not that is trusted.
    bool isCrossSigned = false;
    DeviceMark mark = DeviceMark::none;

    SigningKey signingKey() const { return {user, id, ed25519}; }
    bool operator==(const DeviceKeys&) const = default;
};

/// A user's public cross-signing keys; empty where there is none, or none that the master key has signed.
struct Identity {
    QString masterKey;
    QString selfSigningKey;
    QString userSigningKey;
    /// What a signature of the master key has to cover.
    QByteArray signedForm;
    /// The cross-signing keys of the own user that have signed the master key.
    QStringList vouchedForBy;

    bool exists() const { return !masterKey.isEmpty(); }
    bool operator==(const Identity&) const = default;
};

/// All that is known about the keys of one user.
struct UserKeys {
    QMap<QString, DeviceKeys> devices;
    Identity identity;
    /// The master key that was last verified. It stays when the user's identity is replaced.
    QString verifiedMasterKey;
    /// The Ed25519 key with which each device id was first seen, also of devices that are gone.
    QMap<QString, QString> pinnedKeys;

    /// The server reports changes, since an encrypted room is shared.
    bool isTracked = false;
    bool wasFetched = false;
    /// The changes reported since the last download began.
    int pendingChanges = 0;

    bool isCurrent() const { return isTracked && pendingChanges == 0; }
    bool isIdentityVerified() const { return identity.exists() && identity.masterKey == verifiedMasterKey; }
    bool isVerified(const DeviceKeys& device) const;

    /// Takes in the part of a key query's answer that is about `user`, leaving out whatever does not check
    /// out.
    void merge(const UserId& user, JsonView answer, const UserId& ownUser);

    /// The form in the store.
    static UserKeys fromJson(const UserId& user, JsonView json);
    Json toJson() const;

    bool operator==(const UserKeys&) const = default;
};

}  // namespace ostrel::matrix
