/*
 * Answers questions of trust from a snapshot of known keys, without changing it or asking the
 * server. The device finders and the trust rules share the lookup in keysOf; trustOf grades a
 * device, while isVerifiedOwnDevice and mayEncryptTo decide who may be given keys.
 */
#include "matrix/crypto/key_directory.h"

namespace ostrel::matrix {

// The static empty entry lets an unknown user be answered by reference too. A reference to a known
// user's entry must not be kept across a change to users.
const UserKeys& KeyDirectory::keysOf(const UserId& user) const {
    static const UserKeys none;
    const auto found = users.constFind(user);
    return found == users.cend() ? none : *found;
}

bool KeyDirectory::isTracked(const UserId& user) const {
    return keysOf(user).isTracked && keysOf(user).wasFetched;
}

std::optional<DeviceKeys> KeyDirectory::device(const UserId& user, const QString& deviceId) const {
    const auto& devices = keysOf(user).devices;
    const auto found = devices.constFind(deviceId);
    return found == devices.cend() ? std::nullopt : std::optional(*found);
}

std::optional<DeviceKeys> KeyDirectory::deviceWithKey(const UserId& user, const QString& curve25519) const {
    for (const DeviceKeys& device : keysOf(user).devices) {
        if (device.curve25519 == curve25519) return device;
    }
    return std::nullopt;
}

QList<DeviceKeys> KeyDirectory::otherOwnDevices() const {
    QList<DeviceKeys> devices = devicesOf(own.user);
    devices.removeIf([this](const DeviceKeys& device) { return isThisDevice(device); });
    return devices;
}

bool KeyDirectory::isThisDeviceCrossSigned() const {
    return ownKeys().devices.value(own.id).isCrossSigned;
}

DeviceTrust KeyDirectory::trustOf(const UserId& user, const QString& deviceId) const {
    const auto found = device(user, deviceId);
    if (!found) return DeviceTrust::unknown;
    // Tested before any signature, so a verified device that has been blocked still counts as
    // blocked.
    if (found->mark == DeviceMark::blocked) return DeviceTrust::blocked;
    const auto isVerified = [&](const DeviceKeys& device) { return keysOf(user).isVerified(device); };
    // With own devices A (this one) and B, A counts as verified once B does, even if A itself does
    // not pass isVerified.
    const bool verified =
        isVerified(*found) || (isThisDevice(*found) && std::ranges::any_of(otherOwnDevices(), isVerified));
    return verified ? DeviceTrust::verified : DeviceTrust::unverified;
}

bool KeyDirectory::isVerifiedOwnDevice(const DeviceKeys& device) const {
    return device.user == own.user && !isThisDevice(device) && ownKeys().isVerified(device);
}

bool KeyDirectory::mayEncryptTo(const DeviceKeys& device) const {
    const UserKeys& keys = keysOf(device.user);
    if (device.mark == DeviceMark::blocked) return false;
    return keys.verifiedMasterKey.isEmpty() || keys.isVerified(device);
}

}  // namespace ostrel::matrix
