/*
 * Converts a notification target to JSON and back, leaving out the event if there is none.
 */
#include "core/notifications/notification_target.h"

#include "base/json.h"

namespace ostrel {

QString NotificationTarget::encode() const {
    Json json = Json::object({{"account", account}, {"room", room}});
    if (event) json.set("event", *event);
    return QString::fromUtf8(json.serialize());
}

std::optional<NotificationTarget> NotificationTarget::decode(const QString& payload) {
    const Json json = Json::tryParse(payload.toUtf8()).value_or(Json());
    // Text that does not parse becomes an empty value and fails this test. An event that is not a
    // string is merely ignored.
    if (!json["account"].isString() || !json["room"].isString()) return std::nullopt;

    NotificationTarget target{json["account"].toString(), matrix::RoomId(json["room"].toString())};
    if (const auto event = json["event"].asString()) target.event.emplace(*event);
    return target;
}

}  // namespace ostrel
