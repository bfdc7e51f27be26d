#pragma once

#include <array>

#include <QString>

namespace ostrel::matrix::algorithm {

inline constexpr QLatin1StringView kOlm{"m.olm.v1.curve25519-aes-sha2"};
inline constexpr QLatin1StringView kMegolm{"m.megolm.v1.aes-sha2"};
inline constexpr QLatin1StringView kOneTimeKey{"signed_curve25519"};
inline constexpr QLatin1StringView kBackup{"m.megolm_backup.v1.curve25519-aes-sha2"};
inline constexpr QLatin1StringView kSecretStorage{"m.secret_storage.v1.aes-hmac-sha2"};

}  // namespace ostrel::matrix::algorithm

/// The "type" of the to-device events with which keys travel.
namespace ostrel::matrix::key_event {

inline constexpr QLatin1StringView kRoomKey{"m.room_key"};
inline constexpr QLatin1StringView kForwardedRoomKey{"m.forwarded_room_key"};
inline constexpr QLatin1StringView kRoomKeyRequest{"m.room_key_request"};
inline constexpr QLatin1StringView kWithheld{"m.room_key.withheld"};
inline constexpr QLatin1StringView kSecretRequest{"m.secret.request"};
inline constexpr QLatin1StringView kSecretSend{"m.secret.send"};
inline constexpr QLatin1StringView kDummy{"m.dummy"};

}  // namespace ostrel::matrix::key_event

/// Why a device was not given a room key.
namespace ostrel::matrix::withheld_code {

inline constexpr QLatin1StringView kBlocked{"m.blacklisted"};
inline constexpr QLatin1StringView kUnverified{"m.unverified"};
inline constexpr QLatin1StringView kNoOlm{"m.no_olm"};

}  // namespace ostrel::matrix::withheld_code

/// The secrets of an account, by their names in secret storage.
namespace ostrel::matrix::secret_name {

inline constexpr QLatin1StringView kMasterKey{"m.cross_signing.master"};
inline constexpr QLatin1StringView kSelfSigningKey{"m.cross_signing.self_signing"};
inline constexpr QLatin1StringView kUserSigningKey{"m.cross_signing.user_signing"};
inline constexpr QLatin1StringView kBackupKey{"m.megolm_backup.v1"};

inline constexpr std::array kCrossSigning{kMasterKey, kSelfSigningKey, kUserSigningKey};
inline constexpr std::array kAll{kMasterKey, kSelfSigningKey, kUserSigningKey, kBackupKey};

}  // namespace ostrel::matrix::secret_name
