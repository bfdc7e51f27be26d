#pragma once

#include <QString>

#include "matrix/ids.h"

namespace ostrel {

/// The matrix.to link of a user id, a room id or an alias.
QString matrixToLink(const QString& id);
QString matrixToPermalink(const matrix::RoomId& room, const matrix::EventId& event);

}  // namespace ostrel
