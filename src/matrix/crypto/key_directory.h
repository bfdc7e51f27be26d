#pragma once

#include <optional>

#include <QHash>

#include "matrix/crypto/user_keys.h"

namespace ostrel::matrix {

enum class DeviceTrust { unknown, unverified, verified, blocked };

/// Everybody's public keys as this device knows them, and the rules of whom to trust. Cheap to copy.
struct KeyDirectory {
    /// This device, from its own records rather than the server's.
    DeviceKeys own;
    QHash<UserId, UserKeys> users;

    /// Empty for an unknown user.
    const UserKeys& keysOf(const UserId& user) const;
    const UserKeys& ownKeys() const { return keysOf(own.user); }
    /// The user's devices have been downloaded and are followed, even if there are none.
    bool isTracked(const UserId& user) const;

    std::optional<DeviceKeys> device(const UserId& user, const QString& deviceId) const;
    std::optional<DeviceKeys> deviceWithKey(const UserId& user, const QString& curve25519) const;
    QList<DeviceKeys> devicesOf(const UserId& user) const { return keysOf(user).devices.values(); }
    QList<DeviceKeys> otherOwnDevices() const;

    bool isThisDevice(const DeviceKeys& device) const {
        return device.user == own.user && device.id == own.id;
    }
    /// Whether the own user's published identity has signed this device.
    bool isThisDeviceCrossSigned() const;
    /// This device itself counts as verified once it trusts the own identity's signature on it, or another
    /// own device.
    DeviceTrust trustOf(const UserId& user, const QString& deviceId) const;
    /// Only such a device is given, or believed about, old room keys and the account's secrets.
    bool isVerifiedOwnDevice(const DeviceKeys& device) const;

    /// The sharing policy: every device that is not blocked. But once a user's identity has been verified, a
    /// device that the server merely lists is not enough: from then on only that user's verified devices.
    bool mayEncryptTo(const DeviceKeys& device) const;

    bool operator==(const KeyDirectory&) const = default;
};

}  // namespace ostrel::matrix
