/*
 * Converts a scheduled message to JSON and back. Reading checks the types and gives nothing for an
 * entry that fails, rather than a half-filled message. Writing leaves out an absent delay id,
 * reply or failure and a false `asCode`, which reading accepts as missing.
 */
#include "features/chat/scheduling/scheduled_message.h"

namespace ostrel {
namespace {

// The carrier is not checked here: `fromJson` takes anything but "server" for the device.
bool hasExpectedTypes(JsonView json) {
    const auto isText = [json](const char* key) { return json[key].isString(); };
    const auto isOptionalText = [json](const char* key) {
        return json[key].isNull() || json[key].isString();
    };
    const auto isOptionalFlag = [json](const char* key) { return json[key].isNull() || json[key].asBool(); };
    return std::ranges::all_of(std::array{"id", "roomId", "body", "sendAt"}, isText) &&
           std::ranges::all_of(std::array{"delayId", "replyToEventId", "failure"}, isOptionalText) &&
           std::ranges::all_of(std::array{"markdown", "asCode"}, isOptionalFlag);
}

}  // namespace

std::optional<ScheduledMessage> ScheduledMessage::fromJson(JsonView json) {
    // A text without an offset is read as local time; one with an offset is converted to it below.
    const QDateTime sendAt = QDateTime::fromString(json["sendAt"].toString(), Qt::ISODateWithMs);
    if (!hasExpectedTypes(json) || !sendAt.isValid()) return std::nullopt;
    return ScheduledMessage{
        .id = json["id"].toString(),
        .roomId = matrix::RoomId(json["roomId"].toString()),
        .body = json["body"].toString(),
        .sendAt = sendAt.toLocalTime(),
        .carrier = json["carrier"].utf8() == "server" ? ScheduleCarrier::server : ScheduleCarrier::device,
        .delayId = json["delayId"].asString(),
        .replyToEventId = matrix::EventId(json["replyToEventId"].toString()),
        .markdown = json["markdown"].toBool(true),
        .asCode = json["asCode"].toBool(),
        .failure = json["failure"].asString(),
    };
}

Json ScheduledMessage::toJson() const {
    // The local time is written without an offset, as in 08:00:00.000, and is read back in the
    // zone that the system has then.
    Json json = Json::object({{"id", id},
                              {"roomId", roomId},
                              {"body", body},
                              {"sendAt", sendAt.toLocalTime().toString(Qt::ISODateWithMs)},
                              {"carrier", carrier == ScheduleCarrier::server ? "server" : "device"}});
    if (delayId) json.set("delayId", *delayId);
    if (!replyToEventId.isEmpty()) json.set("replyToEventId", replyToEventId);
    // Written even when false, because a missing `markdown` is read as true.
    json.set("markdown", markdown);
    if (asCode) json.set("asCode", true);
    if (failure) json.set("failure", *failure);
    return json;
}

}  // namespace ostrel
