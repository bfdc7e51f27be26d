#pragma once

#include <QString>
#include <QUrl>

#include "matrix/ids.h"

namespace ostrel::matrix {

struct Event;

/// Stored by value, so the order is fixed.
enum class Membership { leave, invite, join, knock, ban };

/// Anything unknown counts as `leave`.
Membership membershipFromString(const QString& text);

/// A user as one room knows them.
struct Member {
    UserId id;
    Membership membership = Membership::leave;
    QString displayName;  ///< As the user set it; may be empty.
    QUrl avatarUrl;

    /// Reads an "m.room.member" event. Someone who has left keeps the name and picture that they had.
    static Member fromEvent(const Event& event);

    /// What to call the member: the display name, else the localpart of the id.
    QString name() const;

    bool operator==(const Member&) const = default;
};

}  // namespace ostrel::matrix
