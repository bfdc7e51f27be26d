#pragma once

#include <memory>
#include <optional>
#include <utility>

#include <QByteArray>
#include <QSizeF>
#include <QString>

#include "base/clock.h"

namespace ostrel::call {

// One remote-control session at a time, in one of two roles: the controller asks a participant whose screen
// the call shows for control of it, and the sharer consents and has the controller's input injected. The
// record here is immutable and the transitions are pure: sending signals, timers and injection belong to the
// controller, which alone writes the current record.
//
// Times are `Clock::elapsed()`, which never jumps, so that a change of the wall clock neither ends nor
// prolongs a session.

/// The declaration order matters: it tells what the peer is told when a session ends.
enum class RcPhase {
    idle,
    requesting,   ///< Controller: a request was sent, waiting for consent and the grant.
    pending,      ///< Sharer: a request arrived; the consent prompt shows.
    controlling,  ///< Controller: the grant arrived; local input goes to the sharer.
    controlled,   ///< Sharer: consent was given; the peer's input is injected here.
};

/// Why the last session ended.
enum class RcEndReason {
    busy,          ///< The sharer is in another session already.
    cancelled,     ///< The controller withdrew its request, or left the call's media, before consent.
    denied,        ///< The sharer declined.
    disabled,      ///< The sharer does not accept remote control.
    failed,        ///< The session could not be started after consent.
    idle,          ///< 30 minutes without input.
    noEncryption,  ///< End-to-end encryption or the peer's device keys are missing.
    released,      ///< The controller gave control back.
    revoked,       ///< The sharer took control back.
    shareEnded,    ///< The screen share, its track or the call's media went away.
    stopped,       ///< The local user ended it.
    timeout,       ///< No answer in time.
    unsupported,   ///< The sharer cannot be controlled.
};

/// What a deny signal says; the names are those on the wire.
enum class RcDenyReason { declined, unsupported, disabled, noEncryption, busy, timeout, failed };

/// The secret material of one granted session.
struct RcGrant {
    QString requestId;
    QByteArray sessionId;           ///< 16 bytes, inside every sealed frame.
    QByteArray secret;              ///< 32 bytes, from which both frame keys are derived.
    std::optional<QSizeF> surface;  ///< The shared surface's size in pixels, as last reported.

    RcGrant withSurface(std::optional<QSizeF> size) const;

    bool operator==(const RcGrant&) const = default;
};

/// Pending limits and the idle limit.
inline constexpr Duration kRcRequestTimeout = 75s;
inline constexpr Duration kRcOpeningTimeout = 240s;
inline constexpr Duration kRcPendingTimeout = 60s;
inline constexpr Duration kRcIdleTimeout = 30min;

class RcState;
/// Records are compared by identity: a transition whose guard fails returns the very same pointer.
using RcStatePtr = std::shared_ptr<const RcState>;

class RcState {
public:
    RcPhase phase = RcPhase::idle;
    /// The other participant's call identity: "@user:server:DEVICE".
    std::optional<QString> peer;
    std::optional<QString> requestId;
    /// Set while `controlling` or `controlled`.
    std::optional<RcGrant> grant;
    /// The start of the current waiting period or of the active session.
    std::optional<Duration> since;
    /// The last input, for the idle limit.
    std::optional<Duration> lastActivity;
    /// Why the last session ended; only an idle record carries one.
    std::optional<RcEndReason> endReason;
    /// Pending: the user consented and the session is being prepared. Requesting: the sharer said so.
    bool opening = false;

    static RcStatePtr initial();

    /// Replaces only what is given; the rest is kept.
    RcStatePtr copyWith(std::optional<RcGrant> grant, std::optional<Duration> lastActivity = {},
                        std::optional<bool> opening = {}) const;
};

RcStatePtr rcRequest(const RcStatePtr& state, const QString& peer, const QString& requestId, Duration now);

/// A request that arrived; the second value is the reason to deny it with, if any. `enabled` is the
/// preference to accept remote control, `sharing` whether this device shares a screen in the call.
std::pair<RcStatePtr, std::optional<RcDenyReason>> rcIncomingRequest(const RcStatePtr& state, bool enabled,
                                                                     const QString& peer, Duration now,
                                                                     const QString& requestId, bool sharing,
                                                                     bool canBeControlled);

/// The sharer is preparing the session: the wait starts again, with the longer limit.
RcStatePtr rcOpening(const RcStatePtr& state, const QString& peer, const QString& requestId, Duration now);
/// The sharer's side, once consent is given and the grant made.
RcStatePtr rcAllow(const RcStatePtr& state, const RcGrant& grant, Duration now);
/// The controller's side, once the grant arrived.
RcStatePtr rcGranted(const RcStatePtr& state, const QString& peer, const RcGrant& grant, Duration now);
/// A deny or cancel signal of the same peer and request, before the session runs.
RcStatePtr rcSignalEnds(const RcStatePtr& state, const QString& peer, const QString& requestId,
                        RcEndReason reason);
/// Ends whatever runs; an idle record stays as it is, with its old reason.
RcStatePtr rcEnd(const RcStatePtr& state, RcEndReason reason);

RcEndReason rcReasonForDeny(std::optional<RcDenyReason> reason);
/// Whether a limit has passed at `now`, and which.
std::optional<RcEndReason> rcTimeout(const RcState& state, Duration now);

}  // namespace ostrel::call
