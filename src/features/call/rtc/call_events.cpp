/*
 * Builds and reads the contents of the events that announce and decline a call, and adapts a
 * room's power levels so that its members can join one. Reading is defensive, since senders choose
 * the times in a ring: parseRing bounds them by the event's own timestamp and by the current time
 * before it accepts the ring.
 */
#include "features/call/rtc/call_events.h"

#include "features/call/rtc/call_member.h"

namespace ostrel::call {
namespace {

constexpr qint64 kMostSenderClockLeadMs = 20'000;
constexpr qint64 kLongestRingMs = 120'000;
constexpr qint64 kCreatorLevel = 100;

// Only an explicit user id counts. A ring from buildRingContent mentions the room and lists no
// users, so it reads back with mentionsMe false.
bool mentions(JsonView content, const matrix::UserId& user) {
    const JsonView ids = content["m.mentions"]["user_ids"];
    if (!ids.isArray()) return false;
    return std::ranges::any_of(ids.elements(), [&](JsonView id) { return id.toString() == user.toString(); });
}

}  // namespace

Json buildRingContent(const matrix::EventId& membershipEvent, qint64 senderTs, bool video) {
    return Json::object({
        {"slot_id", "m.call#ROOM"},
        {"m.mentions", Json::object({{"user_ids", Json::array()}, {"room", true}})},
        {"notification_type", "ring"},
        {"m.relates_to", Json::object({{"event_id", membershipEvent}, {"rel_type", "m.reference"}})},
        {"sender_ts", senderTs},
        {"lifetime", kRingLifetimeMs},
        {"m.call.intent", video ? "video" : "audio"},
    });
}

std::optional<RingInfo> parseRing(JsonView content, const matrix::UserId& ownUser, qint64 nowMs,
                                  qint64 sentTs, const matrix::UserId& sender, QStringView type) {
    if (sender == ownUser || !content.isObject()) return std::nullopt;
    const bool mentionsMe = mentions(content, ownUser);
    if (type == QLatin1StringView(kRingType)) {
        const auto senderTs = content["sender_ts"].asInt();
        const auto lifetime = content["lifetime"].asInt();
        if (!senderTs || !lifetime || *lifetime < 0) return std::nullopt;
        // A sender clock that runs too far ahead is ignored in favour of the event's timestamp.
        // With sentTs 1,000,000 a sender_ts of 1,015,000 is kept, while 1,030,000 exceeds
        // 1,020,000 and the ring starts at 1,000,000.
        const qint64 start = *senderTs > saturatingAdd(sentTs, kMostSenderClockLeadMs) ? sentTs : *senderTs;
        // The second bound keeps a huge lifetime from ringing on: a lifetime of 600,000 on a ring
        // that has just begun still ends 120,000 ms from now. Both sums saturate, so extreme
        // numbers cannot wrap around.
        const qint64 expiresAt =
            std::min(saturatingAdd(start, *lifetime), saturatingAdd(nowMs, kLongestRingMs));
        if (nowMs >= expiresAt) return std::nullopt;
        // A missing type counts as a ring; a type that is present must say so itself.
        const JsonView kind = content["notification_type"];
        return RingInfo{.video = content["m.call.intent"].toString() == u"video",
                        .expiresAt = expiresAt,
                        .isRing = !kind.exists() || kind.toString() == u"ring",
                        .mentionsMe = mentionsMe};
    }
    if (type == QLatin1StringView(kOldRingType)) {
        // No lifetime is read from the older form, so the usual one is counted from the event's
        // timestamp. Here a missing notify_type makes it a silent notification.
        const qint64 expiresAt = saturatingAdd(sentTs, kRingLifetimeMs);
        if (nowMs >= expiresAt) return std::nullopt;
        return RingInfo{.video = false,
                        .expiresAt = expiresAt,
                        .isRing = content["notify_type"].toString() == u"ring",
                        .mentionsMe = mentionsMe};
    }
    return std::nullopt;
}

Json buildDeclineContent(const matrix::EventId& ring) {
    return Json::object({{"m.relates_to", Json::object({{"event_id", ring}, {"rel_type", "m.reference"}})}});
}

Json powerLevelsAllowingCalls(JsonView content, const matrix::UserId& creator) {
    Json levels = content.isObject() ? Json(content) : Json::object();
    // Only content that is not an object gets a new users table. Existing levels keep theirs, and
    // of their events only the entry for call membership is replaced.
    if (!content.isObject()) levels.set("users", Json::object({{creator.toString(), kCreatorLevel}}));
    Json events = levels["events"].isObject() ? Json(levels["events"]) : Json::object();
    events.set(kCallMemberType, 0);
    levels.set("events", std::move(events));
    return levels;
}

bool isVoiceChannelType(const std::optional<QString>& creationType) {
    return creationType == QStringLiteral("org.matrix.msc3417.call");
}

}  // namespace ostrel::call
