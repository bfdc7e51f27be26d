/*
 * Picks the first name that has text for a room, a member or the own account, and ends each chain
 * with a fixed text, so that callers can show the result unchecked.
 */
#include "core/matrix/display_names.h"

#include <algorithm>

#include "matrix/account/users.h"
#include "matrix/client.h"
#include "matrix/rooms/room.h"

namespace ostrel {
namespace {

// All candidates are built before the first is tested, so this suits cheap ones. The result is a
// copy, as the list dies with the call.
QString firstFilled(std::initializer_list<QString> candidates) {
    const auto* filled = std::ranges::find_if_not(candidates, &QString::isEmpty);
    return filled == candidates.end() ? QString() : *filled;
}

}  // namespace

QString roomDisplayName(const matrix::Room& room) {
    // Each fallback only when the one before is empty: the list asks this of every room.
    if (QString name = room.displayName().trimmed(); !name.isEmpty()) return name;
    if (QString alias = room.canonicalAlias(); !alias.isEmpty()) return alias;
    return QStringLiteral("Unnamed room");
}

QString userDisplayName(const matrix::Member& user) {
    return firstFilled({user.name().trimmed(), user.id.toString(), "@unknown:unknown"});
}

QString ownDisplayName(const matrix::Client& client, const std::optional<matrix::Profile>& profile) {
    const matrix::UserId& id = client.userId();
    return firstFilled(
        {profile ? profile->displayName.trimmed() : QString(), id.localpart(), id.toString(), "Ostrel"});
}

}  // namespace ostrel
