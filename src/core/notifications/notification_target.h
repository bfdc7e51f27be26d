#pragma once

#include <optional>

#include "matrix/ids.h"

namespace ostrel {

/// What a notification points at. Its encoded form is the notification's payload, and the value of the switch
/// "--notification-target".
struct NotificationTarget {
    QString account;
    matrix::RoomId room;
    std::optional<matrix::EventId> event;

    QString encode() const;
    /// None for anything else.
    static std::optional<NotificationTarget> decode(const QString& payload);

    bool operator==(const NotificationTarget&) const = default;
};

}  // namespace ostrel
