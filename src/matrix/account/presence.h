#pragma once

#include <optional>

#include <QDateTime>

#include "base/json.h"
#include "matrix/ids.h"

namespace ostrel::matrix {

enum class PresenceState { offline, unavailable, online };

/// The protocol's word for `state`.
QString toString(PresenceState state);

struct Presence {
    UserId userId;
    PresenceState state = PresenceState::offline;
    QString statusMessage;
    std::optional<QDateTime> lastActive;
    bool currentlyActive = false;

    /// Reads the content of an "m.presence" event that was received at `now`.
    static Presence fromContent(UserId user, JsonView content, const QDateTime& now);

    bool operator==(const Presence&) const = default;
};

}  // namespace ostrel::matrix
