#pragma once

#include <exception>
#include <optional>

#include "core/l10n/catalogue.h"
#include "matrix/forward.h"

namespace ostrel {

/// Why an invitation failed.
enum class InviteFailure {
    alreadyInRoom,
    banned,
    noPermission,
    notInRoom,
    userNotFound,
    invalidAddress,
    rateLimited,
    serverUnreachable,
    offline,
    refused,
    other,
};

InviteFailure classifyInviteError(const std::exception_ptr& error);
/// What to tell the user about the failed invitation of `name`, with the cause and the remedy.
QString describeInviteError(const std::exception_ptr& error, const QString& name,
                            Strings strings = Strings::current());

/// The facts that decide whether the own user may invite.
struct InviteRights {
    bool joined = false;
    bool mayInvite = false;
    qint64 required = 0;  ///< The room's "invite" level.
    qint64 own = 0;
};

InviteRights inviteRightsIn(const matrix::Room& room);
/// Why the own user may not invite, or none.
std::optional<QString> inviteBlockedReason(const InviteRights& rights, Strings strings = Strings::current());

}  // namespace ostrel
