/*
 * Converts presence between the protocol's words and the program's own types, treating whatever it
 * doesn't recognise as offline.
 */
#include "matrix/account/presence.h"

namespace ostrel::matrix {

QString toString(PresenceState state) {
    switch (state) {
        case PresenceState::online: return QStringLiteral("online");
        case PresenceState::unavailable: return QStringLiteral("unavailable");
        case PresenceState::offline: break;
    }
    return QStringLiteral("offline");
}

Presence Presence::fromContent(UserId user, JsonView content, const QDateTime& now) {
    Presence presence{.userId = std::move(user),
                      .statusMessage = content["status_msg"].toString(),
                      .currentlyActive = content["currently_active"].toBool()};
    // An unknown or missing word matches neither and leaves the default, offline.
    for (const PresenceState state : {PresenceState::online, PresenceState::unavailable}) {
        if (content["presence"].toString() == toString(state)) presence.state = state;
    }
    const qint64 ago = content["last_active_ago"].toInt(-1);
    // An age of 60000 puts the last activity one minute before `now`. A missing age reads as -1
    // and leaves the time empty, as does one that would reach back before 1970.
    if (ago >= 0 && ago <= now.toMSecsSinceEpoch()) presence.lastActive = now.addMSecs(-ago);
    return presence;
}

}  // namespace ostrel::matrix
