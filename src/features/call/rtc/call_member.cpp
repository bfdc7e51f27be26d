/*
 * Writes, reads and evaluates the call memberships that devices publish as room state. State
 * events pass through parseCallMember one by one; activeCallMembers then drops the expired and the
 * superseded and sorts the rest, an order that chooseFocus relies on. untilFirstExpiry tells how
 * long such a list stays valid.
 */
#include "features/call/rtc/call_member.h"

#include <QRegularExpression>

namespace ostrel::call {
namespace {

constexpr QStringView kApplicationSuffix = u"_m.call";

}  // namespace

QString livekitIdentity(const matrix::UserId& user, const QString& deviceId) {
    return user.toString() + u':' + deviceId;
}

std::optional<matrix::UserId> userIdOfIdentity(const QString& identity) {
    // The user id holds a colon itself, so the split is at the last one: "@kim:example.org:DEVICE"
    // gives "@kim:example.org". "@kim:DEVICE" leaves "@kim", which has no server part and gives
    // none.
    const qsizetype colon = identity.lastIndexOf(u':');
    if (colon <= 0) return std::nullopt;
    const QString user = identity.left(colon);
    if (!user.startsWith(u'@') || !user.contains(u':')) return std::nullopt;
    return matrix::UserId(user);
}

QString membershipStateKey(const matrix::UserId& user, const QString& deviceId,
                           const std::optional<QString>& roomVersion) {
    // Rooms of these versions let a user own the state keys that begin with their id, so the key
    // goes without the underscore: "@kim:example.org_DEVICE_m.call". Elsewhere a key that begins
    // with "@" must be exactly the sender's id, and the leading "_" avoids that rule.
    static const QRegularExpression ownedKeys(QStringLiteral("^org\\.matrix\\.msc(3757|3779)\\b"));
    const QString key = user.toString() + u'_' + deviceId + kApplicationSuffix.toString();
    return roomVersion && ownedKeys.match(*roomVersion).hasMatch() ? key : u'_' + key;
}

Json buildMembershipContent(std::optional<qint64> createdTs, const QString& deviceId, qint64 expiresMs,
                            const LivekitFocus& focus, const matrix::RoomId& room, const matrix::UserId& user,
                            bool video) {
    Json content = Json::object({
        {"application", "m.call"},
        {"call_id", ""},
        {"scope", "m.room"},
        {"device_id", deviceId},
        {"membershipID", livekitIdentity(user, deviceId)},
        {"expires", expiresMs},
        {"m.call.intent", video ? "video" : "audio"},
        {"focus_active", Json::object({{"type", "livekit"}, {"focus_selection", "multi_sfu"}})},
        {"foci_preferred", Json::array({focus.toMembershipJson(room)})},
    });
    // A reader falls back to the event's own timestamp when the field is absent, as
    // parseCallMember does.
    if (createdTs) content.set("created_ts", *createdTs);
    return content;
}

std::optional<CallMember> parseCallMember(JsonView content, const QString& stateKey,
                                          const matrix::UserId& sender, qint64 sentTs) {
    if (!content.isObject() || content.size() == 0) return std::nullopt;
    if (content["application"].toString() != u"m.call") return std::nullopt;
    if (content["call_id"].exists() && content["call_id"].asString() != QString()) return std::nullopt;
    const QString device = content["device_id"].toString();
    if (device.isEmpty()) return std::nullopt;
    if (!content["focus_active"].isObject() || !content["focus_active"]["type"].isString())
        return std::nullopt;

    // Prefix and suffix are both optional, so "_@kim:example.org_DEVICE_m.call" and
    // "@kim:example.org_DEVICE" name the same device. The rest is compared whole rather than
    // split, because user and device ids may contain underscores.
    QStringView named = stateKey;
    if (named.startsWith(u'_')) named = named.mid(1);
    if (named.endsWith(kApplicationSuffix)) named.chop(kApplicationSuffix.size());
    if (named != sender.toString() + u'_' + device) return std::nullopt;

    const qint64 createdTs = content["created_ts"].asInt().value_or(sentTs);
    const qint64 expires = content["expires"].asInt().value_or(kMembershipExpiryMs);
    // The end is counted from created_ts but capped from the time of sending, at 14,400,000 +
    // 900,000 = 15,300,000 ms. A membership created when it was sent that claims 100,000,000 ms
    // therefore expires 15,300,000 ms after sentTs.
    CallMember member{.sender = sender,
                      .deviceId = device,
                      .createdTs = createdTs,
                      .expiresAt = std::min(saturatingAdd(createdTs, expires),
                                            saturatingAdd(sentTs, kMembershipExpiryMs + kMembershipGraceMs)),
                      .video = content["m.call.intent"].toString() == u"video"};
    if (content["foci_preferred"].isArray()) {
        // The first entry that parses wins. If none does, the member still counts, only without a
        // focus.
        for (const JsonView entry : content["foci_preferred"].elements()) {
            if ((member.focus = parseFocus(entry))) break;
        }
    }
    return member;
}

QList<CallMember> activeCallMembers(QList<CallMember> members, qint64 nowMs) {
    QList<CallMember> newest;
    for (const CallMember& member : members) {
        // Expiry is checked before duplicates are compared, so an expired newer membership cannot
        // displace an older one that is still alive. One that ends exactly at nowMs is gone.
        if (member.expiresAt <= nowMs) continue;
        const auto same = std::ranges::find_if(newest, [&](const CallMember& kept) {
            return kept.sender == member.sender && kept.deviceId == member.deviceId;
        });
        // Of two memberships of a device with the same createdTs, the one met first stays.
        if (same == newest.end()) {
            newest.append(member);
        } else if (member.createdTs > same->createdTs) {
            *same = member;
        }
    }
    // Being stable, the sort leaves members with equal times in the order they came in.
    std::ranges::stable_sort(newest, {}, &CallMember::createdTs);
    return newest;
}

LivekitFocus chooseFocus(const QList<CallMember>& members, const LivekitFocus& ownFocus,
                         const std::function<bool(const CallMember&)>& announcedByItsHomeserver) {
    // Expects the members oldest first, as activeCallMembers returns them; a member without a
    // focus is passed over before the check is asked.
    for (const CallMember& member : members) {
        if (member.focus && announcedByItsHomeserver(member)) return *member.focus;
    }
    return ownFocus;
}

std::optional<qint64> untilFirstExpiry(const QList<CallMember>& members, qint64 nowMs) {
    if (members.isEmpty()) return std::nullopt;
    const qint64 first = std::ranges::min(members, {}, &CallMember::expiresAt).expiresAt;
    // An expiry already reached gives 0. Past this line first is the larger, so the subtraction
    // can only overflow upwards, and the result is held at the maximum.
    if (first <= nowMs) return 0;
    qint64 left = 0;
    return __builtin_sub_overflow(first, nowMs, &left) ? std::numeric_limits<qint64>::max() : left;
}

}  // namespace ostrel::call
