#pragma once

#include <memory>

#include "base/provider.h"
#include "core/view/view.h"
#include "matrix/ids.h"

namespace ostrel::call {

class RoomCallMembers;

/// The call members of a room of the active account, while they are held.
std::shared_ptr<RoomCallMembers> holdCallMembers(ProviderScope& scope, const matrix::RoomId& room);

/// The page of "/call/:roomId".
View callScreen(ProviderScope& scope, const matrix::RoomId& room);
/// The call buttons of a chat's bar.
View callHeaderActions(ProviderScope& scope, const matrix::RoomId& room);

/// The banner under a chat's bar while others are in a call in the room.
View ongoingCallBanner(ProviderScope& scope, const matrix::RoomId& room);

/// Who is in a voice channel, under its row of the chat list.
View voiceChannelMembers(ProviderScope& scope, const matrix::RoomId& room);

/// The section "Calls" of the chat preferences.
View callSettingsSection(ProviderScope& scope);

/// Adds the ring watcher, the call overlay and the locked ring panel to the application's frame; the overlay
/// has the consent prompt and the red bar of remote control once it is installed.
void addCallLayers(ProviderScope& scope);

}  // namespace ostrel::call
