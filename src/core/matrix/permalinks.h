#pragma once

#include <optional>

#include <QString>

#include "matrix/ids.h"

namespace ostrel {

/// The matrix.to link of a user id, a room id or an alias.
QString matrixToLink(const QString& id);
QString matrixToPermalink(const matrix::RoomId& room, const matrix::EventId& event);

/// Whether the text, without its outer blanks, is a user id: "@", a localpart, ":" and a server name with an
/// optional port.
bool isValidUserId(const QString& text);
/// The user that a typed or pasted text names: an id, a "matrix:u/" address or a matrix.to link.
std::optional<matrix::UserId> parseUserId(const QString& text);

}  // namespace ostrel
