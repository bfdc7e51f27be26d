#pragma once

#include "base/provider.h"
#include "base/task.h"
#include "core/view/view.h"
#include "features/room_details/avatar_viewer.h"
#include "matrix/ids.h"

namespace ostrel {

/// The room's info: picture, name, quick actions, people, settings, pinned messages and the danger zone.
View roomDetailsScreen(ProviderScope& scope, const matrix::RoomId& room);
/// The room's members by role, with their search and the invitation.
View roomMembersScreen(ProviderScope& scope, const matrix::RoomId& room);

/// Shows a picture large with the earlier pictures of `historySubject`, a room id or a user id.
Task<> showAvatarViewer(ProviderScope& scope, AvatarViewerController::Subject subject,
                        QString historySubject);

}  // namespace ostrel
