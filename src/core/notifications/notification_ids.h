#pragma once

#include <QMap>
#include <QString>

#include "matrix/ids.h"

// The ids of notifications outlast a run, so that the next one can replace or withdraw what is still shown.

namespace ostrel {

class PreferenceStore;

/// FNV-1a of the UTF-8 bytes, without the top bit.
int stableHash31(const QString& text);

/// The id of a notice that is not a room's group.
int notificationId(const QString& scope, const QString& key);

/// The id of `key` in `ids`, where a new key first gets one that no other has.
int assignNotificationId(const QString& key, QMap<QString, int>& ids);

/// The id of a room's group, for good.
int chatNotificationId(PreferenceStore& preferences, const QString& account, const matrix::RoomId& room);

}  // namespace ostrel
