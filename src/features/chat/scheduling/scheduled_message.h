#pragma once

#include <optional>

#include <QDateTime>

#include "base/json.h"
#include "matrix/ids.h"

namespace ostrel {

/// Who sends a scheduled message: this program, or the homeserver, which holds it as a delayed event.
enum class ScheduleCarrier { device, server };

/// A text that was written now to be sent later.
struct ScheduledMessage {
    /// Also the transaction id of every attempt, so that the message arrives once.
    QString id;
    matrix::RoomId roomId;
    QString body;
    QDateTime sendAt;
    ScheduleCarrier carrier = ScheduleCarrier::device;
    std::optional<QString> delayId;
    /// Empty when it is no reply.
    matrix::EventId replyToEventId;
    bool markdown = true;
    bool asCode = false;
    /// Why the last attempt to send it failed.
    std::optional<QString> failure;

    /// None for anything malformed.
    static std::optional<ScheduledMessage> fromJson(JsonView json);
    Json toJson() const;

    bool isDue(const QDateTime& now) const { return sendAt <= now; }
    bool operator==(const ScheduledMessage&) const = default;
};

}  // namespace ostrel
