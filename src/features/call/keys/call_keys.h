#pragma once

#include <optional>

#include "base/clock.h"
#include "base/json.h"
#include "matrix/ids.h"

namespace ostrel::call {

inline constexpr auto kCallKeysType = "io.element.call.encryption_keys";
/// A key younger than this goes to newcomers; an older one is replaced.
inline constexpr Duration kKeyShareWindow = 10s;
/// Indexes that others may use for their keys: 0 to 255.
inline constexpr int kKeyIndexCount = 256;
/// Our own keys wrap after 254, which every peer accepts: the media library for Windows fails on a frame
/// under index 255, sent or received, so that index would end every Windows device's part in the call.
inline constexpr int kOwnKeyIndexCount = 255;
inline constexpr qsizetype kMediaKeyBytes = 16;

/// A device of the call, as one membership: a device that joins again is another recipient.
struct KeyRecipient {
    matrix::UserId user;
    QString deviceId;
    qint64 membershipTs = 0;

    bool operator==(const KeyRecipient&) const = default;
};

/// Whether to make a new key, and to whom to send the current one.
struct KeyPlan {
    bool rotate = false;
    QList<KeyRecipient> recipients;

    bool operator==(const KeyPlan&) const = default;
};

/// `holders` are those that the current key was sent to.
KeyPlan planKeyDistribution(bool keyExists, Duration keyAge, const QList<KeyRecipient>& members,
                            const QString& ownDevice, const matrix::UserId& ownUser,
                            const QList<KeyRecipient>& holders);

/// The index of a new own key, after the one before it if any.
constexpr int nextKeyIndex(std::optional<int> previous) {
    return previous ? (*previous + 1) % kOwnKeyIndexCount : 0;
}

QByteArray generateMediaKey();
Json buildKeyContent(const QString& ownDevice, int index, const QByteArray& key, const matrix::RoomId& room,
                     const matrix::UserId& ownUser, qint64 nowMs);

/// A participant's key, as received.
struct ReceivedKey {
    QString identity;
    int index = 0;
    QByteArray key;

    bool operator==(const ReceivedKey&) const = default;
};

/// None unless the content is a valid key of `room` whose claimed device is `senderDevice`, the device that
/// the Olm message provably came from: otherwise any device of the sender could install keys in another's
/// name.
std::optional<ReceivedKey> parseKeyContent(JsonView content, const matrix::RoomId& room,
                                           const matrix::UserId& sender, const QString& senderDevice);

}  // namespace ostrel::call
