/*
 * Checks the state transitions of remote control as pure functions: each takes a record and a time
 * and returns the next record, so no test waits or needs a channel. A transition that does not
 * apply hands back the record it was given, and the tests compare against that record to prove
 * that nothing happened. Times are durations chosen by the test, which lets the limits be probed
 * right at their edges.
 */
#include "features/call/remote_control/rc_state.h"

namespace ostrel::test {
namespace {

using namespace call;

const QString kim = "@kim:example.org:KIM";
const QString lou = "@lou:example.org:LOU";

// Only the request id differs between these grants, so a refused one was refused for its id or for
// its peer.
RcGrant grantFor(const QString& requestId) {
    return {.requestId = requestId, .sessionId = QByteArray(16, 's'), .secret = QByteArray(32, 'k')};
}

// Takes the state and drops the deny reason, which is empty when an idle sharer that allows
// requests accepts one.
RcStatePtr pendingFrom(const QString& peer, Duration now, const QString& requestId = "r1") {
    return rcIncomingRequest(RcState::initial(), true, peer, now, requestId, true, true).first;
}

TEST(RcState, eachWaitEndsAtItsOwnLimit) {
    const RcStatePtr requesting = rcRequest(RcState::initial(), kim, "r1", 0s);
    // Opening starts a wait of its own at 70 s. Its limit of 240 s therefore falls at 310 s, long
    // after the 75 s of the plain request.
    const RcStatePtr opening = rcOpening(requesting, kim, "r1", 70s);
    const RcStatePtr pending = pendingFrom(kim, 0s);
    const RcStatePtr preparing = pending->copyWith(std::nullopt, std::nullopt, true);
    const RcStatePtr controlled = rcAllow(pending, grantFor("r1"), 0s);
    // Sets the last input to 10 min, so the idle limit of 30 min is reached at 40 min instead of
    // 30.
    const RcStatePtr active = controlled->copyWith(std::nullopt, Duration(10min));
    // The limits are inclusive: at 74.9 s a request still waits, at 75 s it has ended. A prompt
    // under preparation has no limit here, even after ten hours.
    const struct {
        const char* what;
        const RcStatePtr& state;
        Duration now;
        std::optional<RcEndReason> expected;
    } cases[] = {
        {"a request just before 75 s", requesting, 74'900ms, std::nullopt},
        {"a request at 75 s", requesting, 75s, RcEndReason::timeout},
        {"a request being prepared, 240 s after it began to be", opening, 309s, std::nullopt},
        {"a request being prepared, at its limit", opening, 310s, RcEndReason::timeout},
        {"a prompt at 60 s", pending, 60s, RcEndReason::timeout},
        {"a prompt whose consent is being prepared", preparing, 10h, std::nullopt},
        {"a session without input, from its start", controlled, 30min, RcEndReason::idle},
        {"a session with input since", active, 30min, std::nullopt},
        {"a session 30 min after its last input", active, 40min, RcEndReason::idle},
        {"no session", RcState::initial(), 10h, std::nullopt},
    };
    for (const auto& [what, state, now, expected] : cases)
        EXPECT_EQ(rcTimeout(*state, now), expected) << what;
}

TEST(RcState, aRepeatedRequestKeepsItsWaitAndAnotherPeerIsBusy) {
    const RcStatePtr pending = pendingFrom(kim, 5s, "r1");
    const auto [again, none] = rcIncomingRequest(pending, true, kim, 50s, "r2", true, true);
    EXPECT_EQ(again->requestId, "r2");
    // The id is replaced but the start stays at 5 s, so the prompt still ends at 65 s. Restarting
    // at 50 s would let a peer keep it open by asking again and again.
    EXPECT_EQ(again->since, Duration(5s));
    EXPECT_EQ(none, std::nullopt);

    const auto [untouched, busy] = rcIncomingRequest(pending, true, lou, 6s, "r9", true, true);
    EXPECT_EQ(untouched, pending);
    EXPECT_EQ(busy, RcDenyReason::busy);

    const RcStatePtr preparing = pending->copyWith(std::nullopt, std::nullopt, true);
    // Once the consent is being prepared even the same peer cannot change the id, because the
    // grant under way answers r1.
    EXPECT_EQ(rcIncomingRequest(preparing, true, kim, 7s, "r3", true, true).first, preparing);
}

TEST(RcState, anIdleSharerRefusesInTheOrderOfItsReasons) {
    const RcStatePtr idle = RcState::initial();
    // What the sharer cannot do is told before what it has switched off: both calls that lack
    // support say unsupported although requests are disabled as well.
    EXPECT_EQ(rcIncomingRequest(idle, false, kim, 0s, "r", false, true).second, RcDenyReason::unsupported);
    EXPECT_EQ(rcIncomingRequest(idle, false, kim, 0s, "r", true, false).second, RcDenyReason::unsupported);
    EXPECT_EQ(rcIncomingRequest(idle, false, kim, 0s, "r", true, true).second, RcDenyReason::disabled);
    const auto [pending, accepted] = rcIncomingRequest(idle, true, kim, 3s, "r", true, true);
    EXPECT_EQ(accepted, std::nullopt);
    EXPECT_EQ(pending->phase, RcPhase::pending);
    EXPECT_EQ(pending->peer, kim);
    EXPECT_EQ(pending->since, Duration(3s));
}

TEST(RcState, grantsAndSignalsCountOnlyForTheSamePeerAndRequest) {
    const RcStatePtr requesting = rcRequest(RcState::initial(), kim, "r1", 0s);
    EXPECT_EQ(rcRequest(requesting, lou, "r2", 1s), requesting);
    // Peer and request id must both match. One right and the other wrong leaves the request
    // waiting.
    EXPECT_EQ(rcGranted(requesting, kim, grantFor("other"), 1s), requesting);
    EXPECT_EQ(rcGranted(requesting, lou, grantFor("r1"), 1s), requesting);
    EXPECT_EQ(rcOpening(requesting, kim, "other", 1s), requesting);
    EXPECT_EQ(rcSignalEnds(requesting, lou, "r1", RcEndReason::denied), requesting);

    const RcStatePtr controlling = rcGranted(requesting, kim, grantFor("r1"), 2s);
    EXPECT_EQ(controlling->phase, RcPhase::controlling);
    // The grant counts as the first activity, so a session without any input is measured from
    // here.
    EXPECT_EQ(controlling->lastActivity, Duration(2s));
    // A deny that arrives late cannot end a session that is already running.
    EXPECT_EQ(rcSignalEnds(controlling, kim, "r1", RcEndReason::denied), controlling);

    const RcStatePtr pending = pendingFrom(lou, 0s, "r5");
    // A consent prepared for r4 must not open the session that r5 asks for.
    EXPECT_EQ(rcAllow(pending, grantFor("r4"), 1s), pending);
    EXPECT_EQ(rcAllow(pending, grantFor("r5"), 1s)->phase, RcPhase::controlled);
    const RcStatePtr cancelled = rcSignalEnds(pending, lou, "r5", RcEndReason::cancelled);
    EXPECT_EQ(cancelled->phase, RcPhase::idle);
    EXPECT_EQ(cancelled->endReason, RcEndReason::cancelled);
}

TEST(RcState, anEndForgetsThePeerAndAnIdleRecordKeepsItsReason) {
    const RcStatePtr controlling =
        rcGranted(rcRequest(RcState::initial(), kim, "r1", 0s), kim, grantFor("r1"), 1s);
    const RcStatePtr revoked = rcEnd(controlling, RcEndReason::revoked);
    EXPECT_EQ(revoked->endReason, RcEndReason::revoked);
    EXPECT_EQ(revoked->peer, std::nullopt);
    EXPECT_EQ(revoked->grant, std::nullopt);
    // The first reason wins. A later end of an idle record would otherwise hide from the user why
    // the session really stopped.
    EXPECT_EQ(rcEnd(revoked, RcEndReason::stopped), revoked);

    // A deny without a reason is read as a plain refusal.
    EXPECT_EQ(rcReasonForDeny(std::nullopt), RcEndReason::denied);
    EXPECT_EQ(rcReasonForDeny(RcDenyReason::declined), RcEndReason::denied);
    EXPECT_EQ(rcReasonForDeny(RcDenyReason::busy), RcEndReason::busy);
    EXPECT_EQ(rcReasonForDeny(RcDenyReason::noEncryption), RcEndReason::noEncryption);
}

}  // namespace
}  // namespace ostrel::test
