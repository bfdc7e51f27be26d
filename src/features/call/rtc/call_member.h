#pragma once

#include <functional>
#include <limits>
#include <optional>

#include "base/json.h"
#include "features/call/rtc/focus.h"
#include "matrix/ids.h"

namespace ostrel::call {

inline constexpr auto kCallMemberType = "org.matrix.msc3401.call.member";
/// How long one publication of a membership lasts; a refresh extends it by as much.
inline constexpr qint64 kMembershipExpiryMs = 14'400'000;
/// How much longer than that a membership may claim to live after it was sent: the refresh comes five minutes
/// before the mark, and clocks differ. A longer claim is cut to this.
inline constexpr qint64 kMembershipGraceMs = 15 * 60'000;

/// `a + b`, held at the ends of the range rather than overflowing: members and rings may carry any number,
/// and their times are added before they are compared.
constexpr qint64 saturatingAdd(qint64 a, qint64 b) {
    qint64 sum = 0;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
}

/// The name of a device in the media room, in key events and on the data channel: "@kim:example.org:DEVICE".
QString livekitIdentity(const matrix::UserId& user, const QString& deviceId);
/// The user id of an identity, or none when it holds none.
std::optional<matrix::UserId> userIdOfIdentity(const QString& identity);

/// The state key of a device's membership; `roomVersion` is the create event's "room_version".
QString membershipStateKey(const matrix::UserId& user, const QString& deviceId,
                           const std::optional<QString>& roomVersion);

/// The own membership. Without `createdTs` (the very first publication) "created_ts" is left out.
Json buildMembershipContent(std::optional<qint64> createdTs, const QString& deviceId, qint64 expiresMs,
                            const LivekitFocus& focus, const matrix::RoomId& room, const matrix::UserId& user,
                            bool video);

/// One active device of a room's call.
struct CallMember {
    matrix::UserId sender;
    QString deviceId;
    qint64 createdTs = 0;  ///< Epoch milliseconds.
    qint64 expiresAt = 0;  ///< Epoch milliseconds.
    std::optional<LivekitFocus> focus;
    bool video = false;

    QString identity() const { return livekitIdentity(sender, deviceId); }
    /// The same membership: what a refresh keeps.
    friend bool operator==(const CallMember& a, const CallMember& b) {
        return a.sender == b.sender && a.deviceId == b.deviceId && a.createdTs == b.createdTs;
    }
};

/// One membership state event, or none when it is not a valid, live-able one. `sentTs` is the event's
/// origin_server_ts (the current time when only stripped state is known).
///
/// The state key must name the sender and the content's device, since a key that begins with "_" escapes the
/// server's check that a member writes only its own: anyone who may join calls could put words in another's
/// mouth.
std::optional<CallMember> parseCallMember(JsonView content, const QString& stateKey,
                                          const matrix::UserId& sender, qint64 sentTs);

/// Those alive at `nowMs`, one per device (its newest membership), oldest first.
QList<CallMember> activeCallMembers(QList<CallMember> members, qint64 nowMs);

/// The focus to meet on: that of the longest-present member who has one that its own homeserver announces,
/// else the own. The check keeps a member from sending every joiner's token to a host of its choosing.
LivekitFocus chooseFocus(const QList<CallMember>& members, const LivekitFocus& ownFocus,
                         const std::function<bool(const CallMember&)>& announcedByItsHomeserver);

/// Milliseconds until the first member expires, never below 0; none without members.
std::optional<qint64> untilFirstExpiry(const QList<CallMember>& members, qint64 nowMs);

}  // namespace ostrel::call
