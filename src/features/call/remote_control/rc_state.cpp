/*
 * Moves one session between immutable records: a transition hands back a fresh record or, when its
 * guard fails, the pointer it was given, so comparing pointers tells whether anything happened.
 * The asking side goes from idle through requesting to controlling, the sharing side through
 * pending to controlled, and both fall back to idle with an end reason. No clock is read and no
 * current record is kept here: the time comes in as `now`, and rcTimeout() merely reports a limit
 * that has passed, which the caller then has to apply.
 */
#include "features/call/remote_control/rc_state.h"

namespace ostrel::call {
namespace {

// Fields that an initialiser leaves out take their defaults, so a transition carries over only
// what it names: an old end reason, grant or opening flag falls away by itself.
RcStatePtr make(RcState state) {
    return std::make_shared<const RcState>(std::move(state));
}

RcStatePtr ended(RcEndReason reason) {
    return make({.endReason = reason});
}

bool samePeer(const RcState& state, const QString& peer) {
    return state.peer == peer;
}

bool sameRequest(const RcState& state, const QString& requestId) {
    return state.requestId == requestId;
}

}  // namespace

// None clears the size here, whereas in copyWith() none means keep.
RcGrant RcGrant::withSurface(std::optional<QSizeF> size) const {
    RcGrant copy = *this;
    copy.surface = size;
    return copy;
}

RcStatePtr RcState::initial() {
    return make({});
}

// No optional field can be cleared this way, though `opening` can be set back to false. The result
// is a new record even if nothing differs, so its pointer changes.
RcStatePtr RcState::copyWith(std::optional<RcGrant> newGrant, std::optional<Duration> newLastActivity,
                             std::optional<bool> newOpening) const {
    RcState copy = *this;
    if (newGrant) copy.grant = std::move(newGrant);
    if (newLastActivity) copy.lastActivity = newLastActivity;
    if (newOpening) copy.opening = *newOpening;
    return make(std::move(copy));
}

RcStatePtr rcRequest(const RcStatePtr& state, const QString& peer, const QString& requestId, Duration now) {
    if (state->phase != RcPhase::idle) return state;
    return make({.phase = RcPhase::requesting, .peer = peer, .requestId = requestId, .since = now});
}

std::pair<RcStatePtr, std::optional<RcDenyReason>> rcIncomingRequest(const RcStatePtr& state, bool enabled,
                                                                     const QString& peer, Duration now,
                                                                     const QString& requestId, bool sharing,
                                                                     bool canBeControlled) {
    // Checked before the busy test, which would otherwise turn away the repeat of the very peer
    // that is waiting. Asked at 10 s and again at 40 s, the prompt still runs out at 70 s.
    if (state->phase == RcPhase::pending && samePeer(*state, peer)) {
        // A repeated request: once preparing, it is ignored; before, it replaces the request id but keeps
        // the wait's start, so that asking again does not prolong the prompt.
        if (state->opening) return {state, std::nullopt};
        return {
            make({.phase = RcPhase::pending, .peer = peer, .requestId = requestId, .since = state->since}),
            std::nullopt};
    }
    if (state->phase != RcPhase::idle) return {state, RcDenyReason::busy};
    // Tested before the preference, so a device that shares no screen answers unsupported even
    // when remote control is switched off as well.
    if (!sharing || !canBeControlled) return {state, RcDenyReason::unsupported};
    if (!enabled) return {state, RcDenyReason::disabled};
    return {make({.phase = RcPhase::pending, .peer = peer, .requestId = requestId, .since = now}),
            std::nullopt};
}

RcStatePtr rcOpening(const RcStatePtr& state, const QString& peer, const QString& requestId, Duration now) {
    if (state->phase != RcPhase::requesting || !samePeer(*state, peer) || !sameRequest(*state, requestId))
        return state;
    // A request sent at 0 s whose opening arrives at 70 s now waits until 310 s instead of 75 s.
    // The phase stays requesting, because rcGranted() accepts a grant in no other.
    return make(
        {.phase = RcPhase::requesting, .peer = peer, .requestId = requestId, .since = now, .opening = true});
}

RcStatePtr rcAllow(const RcStatePtr& state, const RcGrant& grant, Duration now) {
    // The id ties the grant to the request now pending: one made for an id that a repeated request
    // has since replaced starts nothing.
    if (state->phase != RcPhase::pending || !sameRequest(*state, grant.requestId)) return state;
    return make({.phase = RcPhase::controlled,
                 .peer = state->peer,
                 .requestId = state->requestId,
                 .grant = grant,
                 .since = now,
                 .lastActivity = now});
}

RcStatePtr rcGranted(const RcStatePtr& state, const QString& peer, const RcGrant& grant, Duration now) {
    // A grant that arrives after the request was ended, or for an earlier request, leaves the
    // record untouched.
    if (state->phase != RcPhase::requesting || !samePeer(*state, peer) ||
        !sameRequest(*state, grant.requestId))
        return state;
    return make({.phase = RcPhase::controlling,
                 .peer = peer,
                 .requestId = state->requestId,
                 .grant = grant,
                 .since = now,
                 .lastActivity = now});
}

RcStatePtr rcSignalEnds(const RcStatePtr& state, const QString& peer, const QString& requestId,
                        RcEndReason reason) {
    // Only a waiting session can be ended here; once it is controlling or controlled, a late deny
    // or cancel has no effect.
    const bool waiting = state->phase == RcPhase::requesting || state->phase == RcPhase::pending;
    if (!waiting || !samePeer(*state, peer) || !sameRequest(*state, requestId)) return state;
    return ended(reason);
}

RcStatePtr rcEnd(const RcStatePtr& state, RcEndReason reason) {
    return state->phase == RcPhase::idle ? state : ended(reason);
}

RcEndReason rcReasonForDeny(std::optional<RcDenyReason> reason) {
    // A deny that carries no reason counts as declined.
    switch (reason.value_or(RcDenyReason::declined)) {
        case RcDenyReason::declined: return RcEndReason::denied;
        case RcDenyReason::unsupported: return RcEndReason::unsupported;
        case RcDenyReason::disabled: return RcEndReason::disabled;
        case RcDenyReason::noEncryption: return RcEndReason::noEncryption;
        case RcDenyReason::busy: return RcEndReason::busy;
        case RcDenyReason::timeout: return RcEndReason::timeout;
        case RcDenyReason::failed: return RcEndReason::failed;
    }
    return RcEndReason::denied;
}

std::optional<RcEndReason> rcTimeout(const RcState& state, Duration now) {
    if (!state.since) return std::nullopt;
    switch (state.phase) {
        case RcPhase::requesting:
            if (now - *state.since >= (state.opening ? kRcOpeningTimeout : kRcRequestTimeout))
                return RcEndReason::timeout;
            return std::nullopt;
        case RcPhase::pending:
            // While the session is being prepared, the preparation's own limit ends it.
            if (!state.opening && now - *state.since >= kRcPendingTimeout) return RcEndReason::timeout;
            return std::nullopt;
        case RcPhase::controlled:
        case RcPhase::controlling:
            // Without any recorded input the limit runs from the session's start. The bound is
            // inclusive: with the last input at 5 min, the session is idle at exactly 35 min.
            if (now - state.lastActivity.value_or(*state.since) >= kRcIdleTimeout) return RcEndReason::idle;
            return std::nullopt;
        case RcPhase::idle: return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace ostrel::call
