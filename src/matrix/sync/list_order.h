#pragma once

#include <QList>

#include "matrix/sync/sync_update.h"

namespace ostrel::matrix {

/// Puts the rooms in the order in which a list of chats shows them unless told otherwise: invitations,
/// favourites, and then the latest first, a room without messages last. A first sync taken in this order
/// shows the top of the list with its first slice, and afterwards the list only grows below what is shown.
void putInListOrder(QList<RoomUpdate>& rooms);

}  // namespace ostrel::matrix
