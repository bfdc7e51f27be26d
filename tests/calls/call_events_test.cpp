/*
 * Checks the pure functions behind call signalling: building and reading membership events, rings,
 * declines and power levels, and choosing the media focus and its credentials. Builders feed
 * parsers, so a change to the content format shows up both in the exact JSON strings and in the
 * parsed results. Time is passed in as plain millisecond numbers, which lets the tests sit exactly
 * on an expiry or at the ends of the 64-bit range. Most rejection cases start from one valid
 * membership and spoil a single part, so that a failure points to one rule.
 */
#include "features/call/rtc/call_events.h"

#include "features/call/rtc/call_member.h"
#include "features/call/rtc/focus.h"

namespace ostrel::test {
namespace {

using namespace call;
using matrix::EventId;
using matrix::RoomId;
using matrix::UserId;

const UserId alice("@alice:example.org");
const UserId mallory("@mallory:example.org");
const RoomId room("!call:example.org");
const LivekitFocus ownFocus{"https://sfu.example.org"};
// Serves both as the time the server received an event and, in several tests, as the current time.
// Expected expiries are written relative to it.
constexpr qint64 kSent = 1'700'000'000'000;

// A first membership with video, valid in every field. It has no `created_ts`, so a reader has to
// fall back on the sending time unless a test sets one.
Json membership(const QString& device = "ALICE") {
    return buildMembershipContent(std::nullopt, device, kMembershipExpiryMs, ownFocus, room, alice, true);
}

// The prefix depends on an exact, case-sensitive version family: `org.matrix.msc3757.11` drops the
// underscore, while `org.matrix.msc37570` merely begins with the same characters and keeps it. An
// unknown version is treated like an ordinary one.
TEST(CallEvents, theStateKeyHasALeadingUnderscoreUnlessTheRoomVersionOwnsItsKeys) {
    const struct {
        std::optional<QString> version;
        QString key;
    } cases[] = {
        {std::nullopt, "_@alice:example.org_ALICE_m.call"},
        {"11", "_@alice:example.org_ALICE_m.call"},
        {"org.matrix.msc3757.11", "@alice:example.org_ALICE_m.call"},
        {"org.matrix.msc3779.10", "@alice:example.org_ALICE_m.call"},
        {"org.matrix.msc37570", "_@alice:example.org_ALICE_m.call"},
        {"ORG.matrix.msc3757.11", "_@alice:example.org_ALICE_m.call"},
    };
    for (const auto& [version, key] : cases) EXPECT_EQ(membershipStateKey(alice, "ALICE", version), key);
}

TEST(CallEvents, theFirstMembershipCarriesNoCreationTimeAndLaterOnesDo) {
    const Json first = membership();
    // The comparison is on the serialized text, so the order of the fields counts as well as their
    // values. 14400000 ms is four hours.
    EXPECT_EQ(
        first.serialize(),
        R"({"application":"m.call","call_id":"","scope":"m.room","device_id":"ALICE",)"
        R"("membershipID":"@alice:example.org:ALICE","expires":14400000,"m.call.intent":"video",)"
        R"("focus_active":{"type":"livekit","focus_selection":"multi_sfu"},"foci_preferred":[{"type":)"
        R"("livekit","livekit_service_url":"https://sfu.example.org","livekit_alias":"!call:example.org"}]})");
    // `expires` counts from `created_ts`, not from the latest refresh. A refresh therefore keeps
    // the creation time and raises the lifetime: two periods of four hours make this membership
    // last until eight hours after `kSent`.
    const Json later =
        buildMembershipContent(kSent, "ALICE", 2 * kMembershipExpiryMs, ownFocus, room, alice, false);
    EXPECT_EQ(later["created_ts"].toInt(), kSent);
    EXPECT_EQ(later["expires"].toInt(), 2 * kMembershipExpiryMs);
    EXPECT_EQ(later["m.call.intent"].toString(), "audio");
}

TEST(CallEvents, aMembershipIsReadWithItsDefaults) {
    // Without `created_ts` the membership is as old as its event, so the sending time given here
    // becomes `createdTs` and the base of the expiry.
    const auto member = parseCallMember(membership(), membershipStateKey(alice, "ALICE", {}), alice, kSent);
    ASSERT_TRUE(member);
    EXPECT_EQ(member->identity(), "@alice:example.org:ALICE");
    EXPECT_EQ(member->createdTs, kSent);
    EXPECT_EQ(member->expiresAt, kSent + kMembershipExpiryMs);
    EXPECT_EQ(member->focus, ownFocus);
    EXPECT_TRUE(member->video);

    Json bare = membership();
    // `remove` and `set` change `bare` in place. With `expires` gone the standard lifetime
    // applies, but it now runs from the event's own `created_ts`, five milliseconds before it was
    // sent.
    bare.remove("expires").remove("foci_preferred").set("created_ts", kSent - 5);
    const auto plain = parseCallMember(bare, "@alice:example.org_ALICE_m.call", alice, kSent);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->createdTs, kSent - 5);
    EXPECT_EQ(plain->expiresAt, kSent - 5 + kMembershipExpiryMs);
    // A missing focus list does not spoil the membership; the member just has no focus to offer.
    EXPECT_FALSE(plain->focus);
}

// Each row breaks one condition and leaves the others valid. The state key must agree with both
// the sender and the device in the content, because those two together form the identity that
// media and keys are matched by.
TEST(CallEvents, invalidMembershipsAreIgnored) {
    const QString key = membershipStateKey(alice, "ALICE", {});
    const struct {
        const char* what;
        Json content;
        QString stateKey;
        UserId sender;
    } cases[] = {
        {"left", Json::object(), key, alice},
        {"another application", Json(membership()).set("application", "m.other"), key, alice},
        {"another call", Json(membership()).set("call_id", "second"), key, alice},
        {"no device", Json(membership()).remove("device_id"), key, alice},
        {"no active focus", Json(membership()).remove("focus_active"), key, alice},
        // The server lets anyone who may call write a key that begins with "_".
        {"another user's key", membership(), key, mallory},
        {"the key of another device", membership("OTHER"), key, alice},
        {"a key naming nobody", membership(), "_m.call", alice},
    };
    for (const auto& [what, content, stateKey, sender] : cases) {
        EXPECT_FALSE(parseCallMember(content, stateKey, sender, kSent)) << what;
    }
}

TEST(CallEvents, aClaimedLifetimeIsCutToOneRefreshAfterTheEventWasSent) {
    Json content = membership();
    // The claim would end at kSent - 1,000,000,000 + 1,440,000,000, which is 440,000,000 ms or
    // about five days after sending. The limit starts from the sending time instead, so an old
    // `created_ts` with a large `expires` cannot keep a departed device in the call.
    content.set("created_ts", kSent - 1'000'000'000).set("expires", qint64(100) * kMembershipExpiryMs);
    const auto member = parseCallMember(content, membershipStateKey(alice, "ALICE", {}), alice, kSent);
    ASSERT_TRUE(member);
    EXPECT_EQ(member->expiresAt, kSent + kMembershipExpiryMs + kMembershipGraceMs);
}

constexpr qint64 kMost = std::numeric_limits<qint64>::max();
constexpr qint64 kLeast = std::numeric_limits<qint64>::min();

// Each of these sums overflowed, and what a member or ring is worth then hung on how it wrapped.
TEST(CallEvents, hostileNumbersInAMembershipAreBoundedBeforeTheyAreAdded) {
    // The latest expiry that a membership sent at `kSent` can get, whatever it claims.
    const qint64 cap = kSent + kMembershipExpiryMs + kMembershipGraceMs;
    const struct {
        const char* what;
        std::optional<qint64> createdTs, expires;
        qint64 sent;
        std::optional<qint64> expiresAt;  ///< None: not active at `kSent`.
    } cases[] = {
        {"a huge lifetime", kSent, kMost, kSent, cap},
        {"a huge creation time", kMost, kMembershipExpiryMs, kSent, cap},
        {"a creation time at the start of time, and a negative lifetime", kLeast, -1, kSent, std::nullopt},
        {"the least lifetime", kSent, kLeast, kSent, std::nullopt},
        {"a huge sending time without a creation time", std::nullopt, kMembershipExpiryMs, kMost, kMost},
    };
    for (const auto& each : cases) {
        // A value that a row leaves out keeps what `membership()` gives: no creation time, and the
        // standard lifetime.
        Json content = membership();
        if (each.createdTs) content.set("created_ts", *each.createdTs);
        if (each.expires) content.set("expires", *each.expires);
        const auto parsed =
            parseCallMember(content, membershipStateKey(alice, "ALICE", {}), alice, each.sent);
        // Odd numbers do not make the content invalid. The membership parses, and whether it
        // counts is decided afterwards by `activeCallMembers`.
        ASSERT_TRUE(parsed) << each.what;
        const QList<CallMember> active = activeCallMembers({*parsed}, kSent);
        EXPECT_EQ(active.isEmpty() ? std::nullopt : std::optional(active[0].expiresAt), each.expiresAt)
            << each.what;
        // With the least possible time as "now", the true difference is larger than a qint64 can
        // hold. A wrapped result would be negative and would give a timer a senseless delay.
        if (!active.isEmpty()) EXPECT_GE(untilFirstExpiry(active, kLeast), 0) << each.what;
    }
}

// The expected results match a lifetime that starts at the earlier of the sender's and the
// server's time. A sender clock at the end of time thus falls back to `kSent`, and one at the
// start of time leaves the ring long over, even with the greatest lifetime.
TEST(CallEvents, hostileNumbersInARingAreBoundedAndAHugeLifetimeIsCappedAtTwoMinutes) {
    const qint64 now = kSent + 1000;
    const struct {
        const char* what;
        qint64 senderTs, lifetime, sent;
        std::optional<qint64> expiresAt;
    } cases[] = {
        {"a huge lifetime", kSent, kMost, kSent, now + 120'000},
        {"a sender clock at the end of time", kMost, kRingLifetimeMs, kSent, kSent + kRingLifetimeMs},
        {"a sender clock at the start of time", kLeast, kMost, kSent, std::nullopt},
        {"a server clock at the end of time", kSent, kRingLifetimeMs, kMost, kSent + kRingLifetimeMs},
    };
    for (const auto& each : cases) {
        const Json ring =
            Json(buildRingContent(EventId("$member"), each.senderTs, false)).set("lifetime", each.lifetime);
        // `alice` is the reader and `mallory` the sender; swapped, a user's own rings would be
        // tested against the wrong person.
        const auto parsed = parseRing(ring, alice, now, each.sent, mallory, QString::fromLatin1(kRingType));
        EXPECT_EQ(parsed ? std::optional(parsed->expiresAt) : std::nullopt, each.expiresAt) << each.what;
    }
    // The old type carries neither a sender time nor a lifetime here, so its end is worked out
    // from the server time alone and must stop at `kMost`.
    const Json old = Json::object({{"notify_type", "ring"}});
    EXPECT_EQ(parseRing(old, alice, now, kMost, mallory, QString::fromLatin1(kOldRingType))->expiresAt,
              kMost);
}

CallMember member(const UserId& user, const QString& device, qint64 created, qint64 expires,
                  std::optional<LivekitFocus> focus = {}) {
    return {.sender = user, .deviceId = device, .createdTs = created, .expiresAt = expires, .focus = focus};
}

// At time 100 the member expiring at exactly 100 is already gone. Device A appears twice and its
// newer entry, created at 20, wins; it then comes before B, created at 30. The order matters
// because `chooseFocus` prefers older members.
TEST(CallEvents, activeMembersAreTheLivingNewestPerDeviceOldestFirst) {
    const auto active = activeCallMembers({member(alice, "B", 30, 1000), member(alice, "A", 20, 1000),
                                           member(alice, "A", 10, 1000), member(mallory, "M", 5, 100)},
                                          100);
    ASSERT_EQ(active.size(), 2);
    EXPECT_EQ(active[0].deviceId, "A");
    EXPECT_EQ(active[0].createdTs, 20);
    EXPECT_EQ(active[1].deviceId, "B");
    // 1000 - 400 leaves 600 ms. An expiry already past gives 0 rather than a negative delay, and
    // an empty call gives no value, so there is nothing to wait for.
    EXPECT_EQ(untilFirstExpiry(active, 400), 600);
    EXPECT_EQ(untilFirstExpiry(active, 2000), 0);
    EXPECT_EQ(untilFirstExpiry({}, 0), std::nullopt);
}

// Mallory is the older member, but the predicate does not confirm that focus, so the choice moves
// on to Alice's. With no confirmed focus, or no members, the own focus is used; a member's mere
// claim cannot steer the call to a server.
TEST(CallEvents, theFocusIsTheOldestMembersThatItsHomeserverAnnounces) {
    const LivekitFocus claimed{"https://elsewhere.example.net"};
    const LivekitFocus announced{"https://sfu.other.org"};
    const QList members{member(mallory, "M", 1, 9, claimed), member(alice, "A", 2, 9, announced)};
    const auto onlyAlice = [&](const CallMember& candidate) { return candidate.sender == alice; };
    EXPECT_EQ(chooseFocus(members, ownFocus, onlyAlice), announced);
    EXPECT_EQ(chooseFocus(members, ownFocus, [](const CallMember&) { return false; }), ownFocus);
    EXPECT_EQ(chooseFocus({}, ownFocus, onlyAlice), ownFocus);
}

TEST(CallEvents, identitiesNameUserAndDevice) {
    EXPECT_EQ(livekitIdentity(alice, "DEV"), "@alice:example.org:DEV");
    EXPECT_EQ(userIdOfIdentity("@alice:example.org:DEV"), alice);
    // The device is what follows the last colon, because a server name may contain a port:
    // splitting at the second colon would yield `8448:DEV` as the device. What remains must be a
    // full user id, which `@alice` without a server is not.
    EXPECT_EQ(userIdOfIdentity("@alice:example.org:8448:DEV"), UserId("@alice:example.org:8448"));
    for (const char* bad : {"alice:DEV", ":DEV", "@alice:DEV", "DEV"})
        EXPECT_FALSE(userIdOfIdentity(QString::fromLatin1(bad))) << bad;
}

// A ring is refused when it comes from the reader, when its type is unknown, when its lifetime is
// negative, and from the very millisecond in which it ends. A quiet notification is still
// returned, with `isRing` false, so that the caller can tell it from an invalid event.
TEST(CallEvents, ringsAreReadWithinTheirLifetime) {
    const qint64 now = kSent + 1000;
    const Json ring = buildRingContent(EventId("$member"), kSent, true);
    EXPECT_EQ(parseRing(ring, alice, now, kSent, mallory, QString::fromLatin1(kRingType)),
              (RingInfo{.video = true, .expiresAt = kSent + kRingLifetimeMs, .isRing = true}));
    EXPECT_FALSE(parseRing(ring, alice, now, kSent, alice, QString::fromLatin1(kRingType))) << "own ring";
    EXPECT_FALSE(
        parseRing(ring, alice, kSent + kRingLifetimeMs, kSent, mallory, QString::fromLatin1(kRingType)));

    // The sender's clock runs 25 s ahead of the server's. Counting from the sender's time would
    // let the ring go on 25 s too long, so the server's time is the base.
    const Json early = Json(ring).set("sender_ts", kSent + 25'000);
    EXPECT_EQ(parseRing(early, alice, now, kSent, mallory, QString::fromLatin1(kRingType))->expiresAt,
              kSent + kRingLifetimeMs);
    // Ten minutes are asked for. The cap counts from the time of reading, so the ring ends at now
    // + 120,000, which is 121,000 ms after `kSent`.
    const Json long_ = Json(ring).set("lifetime", 600'000);
    EXPECT_EQ(parseRing(long_, alice, now, kSent, mallory, QString::fromLatin1(kRingType))->expiresAt,
              now + 120'000);
    const Json silent = Json(ring).set("notification_type", "notification");
    EXPECT_FALSE(parseRing(silent, alice, now, kSent, mallory, QString::fromLatin1(kRingType))->isRing);
    EXPECT_FALSE(parseRing(Json(ring).set("lifetime", -1), alice, now, kSent, mallory,
                           QString::fromLatin1(kRingType)));

    // Old rings get a fixed 60 s from the server time. They do not tell whether the call has
    // video, so it counts as a voice call; `mentionsMe` is set because the reader's id is in the
    // list.
    const Json old =
        Json::object({{"notify_type", "ring"},
                      {"m.mentions", Json::object({{"user_ids", Json::array({"@alice:example.org"})}})}});
    EXPECT_EQ(parseRing(old, alice, now, kSent, mallory, QString::fromLatin1(kOldRingType)),
              (RingInfo{.video = false, .expiresAt = kSent + 60'000, .isRing = true, .mentionsMe = true}));
    EXPECT_FALSE(parseRing(old, alice, now, kSent, mallory, u"m.room.message"));
}

// The result replaces the whole state event, so other users, events and limits have to survive.
// Where levels exist, Alice is not added to them.
TEST(CallEvents, callsForEveryoneKeepTheRestOfThePowerLevels) {
    const Json levels = Json::parse(R"({"users":{"@bob:x":50},"events":{"m.room.name":50},"ban":50})");
    EXPECT_EQ(
        powerLevelsAllowingCalls(levels, alice).serialize(),
        R"({"users":{"@bob:x":50},"events":{"m.room.name":50,"org.matrix.msc3401.call.member":0},"ban":50})");
    // Without existing levels the content must name Alice with 100, since a new power level event
    // that lists no users would leave nobody with the power to change the room.
    EXPECT_EQ(powerLevelsAllowingCalls(JsonView(), alice).serialize(),
              R"({"users":{"@alice:example.org":100},"events":{"org.matrix.msc3401.call.member":0}})");
    EXPECT_EQ(buildDeclineContent(EventId("$ring")).serialize(),
              R"({"m.relates_to":{"event_id":"$ring","rel_type":"m.reference"}})");
}

TEST(CallEvents, onlyLivekitFociOverHttpsOrOnThisMachineCount) {
    const Json document = Json::parse(R"({"org.matrix.msc4143.rtc_foci":[
        {"type":"nextgen","livekit_service_url":"https://a.example.org"},
        {"type":"livekit","livekit_service_url":"http://b.example.org"},
        {"type":"livekit","livekit_service_url":"http://10.0.0.7:8080"},
        {"type":"livekit","livekit_service_url":"ftp://127.0.0.1"},
        {"type":"livekit","livekit_service_url":"https:///nohost"},
        {"type":"livekit","livekit_service_url":"https://c.example.org/"},
        {"type":"livekit","livekit_service_url":"http://127.0.0.1:8090"},
        {"type":"livekit","livekit_service_url":"http://[::1]:8090/"},
        {"type":"livekit","livekit_service_url":"http://localhost:8090"},
        {"type":"livekit","livekit_service_url":"https://d.example.org"}]})");
    EXPECT_EQ(parseRtcFoci(document), (QList<LivekitFocus>{{"https://c.example.org"},
                                                           {"http://127.0.0.1:8090"},
                                                           {"http://[::1]:8090"},
                                                           {"http://localhost:8090"},
                                                           {"https://d.example.org"}}));
    // An object where the list belongs gives no foci instead of an error.
    EXPECT_TRUE(parseRtcFoci(Json::parse(R"({"org.matrix.msc4143.rtc_foci":{}})")).isEmpty());
}

TEST(CallEvents, theTokenServiceMustAnswerBothUrlAndToken) {
    EXPECT_EQ(parseSfuResponse(Json::parse(R"({"url":"wss://m","jwt":"t"})")),
              (SfuCredentials{"t", QUrl("wss://m")}));
    // An empty URL counts as a missing one: there would be nowhere to connect with the token.
    EXPECT_FALSE(parseSfuResponse(Json::parse(R"({"url":"","jwt":"t"})")));
    EXPECT_FALSE(parseSfuResponse(Json::parse(R"({"url":"wss://m"})")));
    EXPECT_FALSE(parseSfuResponse(Json::parse("[]")));
    const Json token = Json::parse(
        R"({"access_token":"a","token_type":"Bearer","matrix_server_name":"s","expires_in":3600})");
    // The OpenID token is passed on as received, nested under its own field, while the room and
    // device sit beside it.
    EXPECT_EQ(sfuGetRequestBody("DEV", token, room).serialize(),
              R"({"room":"!call:example.org","openid_token":{"access_token":"a","token_type":"Bearer",)"
              R"("matrix_server_name":"s","expires_in":3600},"device_id":"DEV"})");
}

}  // namespace
}  // namespace ostrel::test
