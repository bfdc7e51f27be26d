#pragma once

#include <QString>

#include "matrix/ids.h"

// The one place where locations are put together, so that no id can change a route.

namespace ostrel {

inline const QString kLoginLocation = QStringLiteral("/login");
inline const QString kOnboardingLocation = QStringLiteral("/onboarding");
inline const QString kRoomsLocation = QStringLiteral("/rooms");
inline const QString kSettingsLocation = QStringLiteral("/settings");
inline const QString kSearchLocation = QStringLiteral("/search");
inline const QString kPeopleSearchLocation = QStringLiteral("/search?scope=people");
inline const QString kPeopleLocation = QStringLiteral("/people");

struct RoomLocationOptions {
    bool openSearch = false;
    bool jumpToNewest = false;
};

QString roomLocation(const matrix::RoomId& room, RoomLocationOptions options = {});
/// The screen of the call in the room.
QString callLocation(const matrix::RoomId& room);
QString roomEventLocation(const matrix::RoomId& room, const matrix::EventId& event);
QString roomDetailsLocation(const matrix::RoomId& room);
QString roomMediaLocation(const matrix::RoomId& room);
QString spaceLocation(const matrix::RoomId& space);
QString threadLocation(const matrix::RoomId& room, const matrix::EventId& root);

/// `page` is a child of the settings, such as "appearance".
QString settingsLocation(const QString& page);
QString searchLocation(const QString& query);

}  // namespace ostrel
