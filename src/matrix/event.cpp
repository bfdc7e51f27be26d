#include "matrix/event.h"

#include <algorithm>
#include <array>

#include <QThreadStorage>

#include "matrix/api/response.h"

namespace ostrel::matrix {

namespace {

/// The end of the year 9999. Arithmetic on times stays far from overflow, whatever an event claims.
constexpr qint64 kLatestTimestamp = 253'402'300'799'999;

EventId redactedIdOf(JsonView event) {
    // Before room version 11 only the outer field is checked by servers; since then they copy the inner one
    // out.
    return EventId(event["redacts"].toString(event["content"]["redacts"].toString()));
}

/// A start reads thousands of state events of a few types, and a sync as many messages: events of the common
/// types share one copy of the type's name.
QString typeOf(JsonView type) {
    using namespace event_type;
    static const std::array kCommon = {
        QString(kMessage),      QString(kEncrypted),      QString(kReaction),
        QString(kRedaction),    QString(kSticker),        QString(kCreate),
        QString(kMember),       QString(kName),           QString(kTopic),
        QString(kAvatar),       QString(kCanonicalAlias), QString(kEncryption),
        QString(kPowerLevels),  QString(kJoinRules),      QString(kHistoryVisibility),
        QString(kPinnedEvents), QString(kTombstone),      QString(kSpaceChild),
        QString(kSpaceParent),
    };
    const std::string_view utf8 = type.utf8();
    for (const QString& common : kCommon) {
        if (QLatin1StringView(utf8.data(), qsizetype(utf8.size())) == common) return common;
    }
    return type.toString();
}

/// Events come in runs from one sender, above all a room's state: such a run shares one copy of the id.
QString senderOf(JsonView sender) {
    static QThreadStorage<QString> lastOfThread;
    QString& last = lastOfThread.localData();
    const std::string_view utf8 = sender.utf8();
    if (!QAnyStringView::equal(QUtf8StringView(utf8.data(), qsizetype(utf8.size())), last))
        last = sender.toString();
    return last;
}

/// A member's own joins, leaves and profile changes name the sender as the state key.
std::optional<QString> stateKeyOf(JsonView stateKey, JsonView sender, const QString& senderText) {
    if (stateKey.isString() && stateKey.utf8() == sender.utf8()) return senderText;
    return stateKey.asString();
}

/// The event without its content and unsigned data; none unless it is well-formed.
std::optional<Event> headerOf(JsonView json, RoomId roomId) {
    const JsonView stateKey = json["state_key"];
    if (stateKey.exists() && !stateKey.isString()) return std::nullopt;

    const QString sender = senderOf(json["sender"]);
    Event event{
        .id = EventId(json["event_id"].toString()),
        .roomId = std::move(roomId),
        .sender = UserId(sender),
        .type = typeOf(json["type"]),
        .stateKey = stateKeyOf(stateKey, json["sender"], sender),
        .originServerTs = std::clamp(json["origin_server_ts"].toInt(), qint64{0}, kLatestTimestamp),
    };
    if (event.type.isEmpty() || event.sender.isEmpty() || !json["content"].isObject()) return std::nullopt;
    if (event.type == event_type::kRedaction) event.redacts = redactedIdOf(json);
    return event;
}

/// Whether the unsigned data holds more than "age", which tells how old the event was when the server sent it
/// and is stale once read. Nearly every event has it, and thousands are kept for a list of rooms: each would
/// hold an object for it alone. Unsigned data without more stays where it is and goes with the rest of the
/// answer: freeing it event by event made a first sync of 10,000 rooms a fifth slower.
bool holdsMoreThanAge(JsonView data) {
    return data.isObject() && data.size() > (data["age"].exists() ? 1 : 0);
}

}  // namespace

std::optional<Event> Event::fromJson(Json json, RoomId roomId) {
    return takenFrom(json, std::move(roomId));
}

std::optional<Event> Event::takenFrom(Json& json, RoomId roomId) {
    std::optional<Event> event = headerOf(json, std::move(roomId));
    if (!event) return std::nullopt;
    event->content = take(json, "content");
    if (holdsMoreThanAge(json["unsigned"])) {
        event->unsignedData = take(json, "unsigned");
        event->unsignedData.remove("age");
    }
    return event;
}

std::optional<Event> Event::copiedFrom(JsonView json, RoomId roomId) {
    std::optional<Event> event = headerOf(json, std::move(roomId));
    if (!event) return std::nullopt;
    event->content = Json(json["content"]);
    if (holdsMoreThanAge(json["unsigned"])) {
        event->unsignedData = Json(json["unsigned"]);
        event->unsignedData.remove("age");
    }
    return event;
}

Json Event::toJson() const {
    Json json = Json::object({{"event_id", id}, {"room_id", roomId}, {"sender", sender}, {"type", type}});
    json.set("origin_server_ts", originServerTs).set("content", content);
    if (stateKey) json.set("state_key", *stateKey);
    if (!redacts.isEmpty()) json.set("redacts", redacts);
    if (unsignedData.view().isObject()) json.set("unsigned", unsignedData);
    return json;
}

Event Event::detached() const {
    const auto copy = [](const QString& text) {
        return text.isNull() ? text : QString(text.data(), text.size());
    };
    const auto copyOf = [&](const auto& id) { return std::decay_t<decltype(id)>(copy(id.toString())); };
    Event detached{
        .id = copyOf(id),
        .roomId = copyOf(roomId),
        .sender = copyOf(sender),
        .type = copy(type),
        .originServerTs = originServerTs,
        .content = Json(content.view()),
        .unsignedData = Json(unsignedData.view()),
        .redacts = copyOf(redacts),
        .status = status,
        .uploadStage = uploadStage,
        .position = position,
    };
    if (stateKey) detached.stateKey = copy(*stateKey);
    if (encryptedContent) detached.encryptedContent = Json(encryptedContent->view());
    if (encryption)
        detached.encryption = {copy(encryption->senderDeviceId), copy(encryption->senderKey),
                               encryption->trust};
    return detached;
}

QString Event::transactionId() const {
    return unsignedData["transaction_id"].toString();
}

JsonView Event::previousContent() const {
    const JsonView previous = unsignedData["prev_content"];
    return previous.isObject() ? previous : JsonView();
}

bool Event::isRedacted() const {
    return redactedBecause().isObject();
}

JsonView Event::redactedBecause() const {
    return unsignedData["redacted_because"];
}

bool Event::isUndecryptable() const {
    return type == event_type::kEncrypted && messageType() == message_type::kBadEncrypted;
}

QString Event::messageType() const {
    return type == event_type::kSticker ? type : content["msgtype"].toString(message_type::kText);
}

QString Event::body() const {
    return content["body"].toString();
}

QString Event::relationType() const {
    return content["m.relates_to"]["rel_type"].toString();
}

EventId Event::relatesTo() const {
    return EventId(content["m.relates_to"]["event_id"].toString());
}

EventId Event::inReplyTo() const {
    return EventId(content["m.relates_to"]["m.in_reply_to"]["event_id"].toString());
}

}  // namespace ostrel::matrix
