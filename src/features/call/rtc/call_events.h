#pragma once

#include <optional>

#include "base/json.h"
#include "matrix/ids.h"

namespace ostrel::call {

inline constexpr auto kRingType = "org.matrix.msc4075.rtc.notification";
/// An older ring, read but never written.
inline constexpr auto kOldRingType = "org.matrix.msc4075.call.notify";
inline constexpr auto kDeclineType = "org.matrix.msc4310.rtc.decline";
inline constexpr qint64 kRingLifetimeMs = 60'000;

/// A ring as received.
struct RingInfo {
    bool video = false;
    qint64 expiresAt = 0;  ///< Epoch milliseconds.
    bool isRing = false;   ///< Rather than a silent notification.
    bool mentionsMe = false;

    bool operator==(const RingInfo&) const = default;
};

Json buildRingContent(const matrix::EventId& membershipEvent, qint64 senderTs, bool video);
/// None for the own rings, other types, bad contents and expired rings.
std::optional<RingInfo> parseRing(JsonView content, const matrix::UserId& ownUser, qint64 nowMs,
                                  qint64 sentTs, const matrix::UserId& sender, QStringView type);
Json buildDeclineContent(const matrix::EventId& ring);

/// `content` with call membership open to everyone. A room without power levels is governed by its creator,
/// who keeps its 100 in the new content, which would otherwise give it to nobody.
Json powerLevelsAllowingCalls(JsonView content, const matrix::UserId& creator);

/// Whether a room of this creation type is a voice channel: a room that is always a call.
bool isVoiceChannelType(const std::optional<QString>& creationType);

}  // namespace ostrel::call
