#pragma once

#include <optional>

#include <QString>

#include "base/provider.h"
#include "base/task.h"

namespace ostrel {

class ChatController;

/// The sheet of emoji, stickers and GIFs that takes the emoji sheet's place in a room's composer. It sends a
/// sticker or a GIF itself, and yields an emoji for the field; nothing when it is dismissed.
Task<std::optional<QString>> openMediaPicker(ProviderScope& scope, ChatController& chat);

}  // namespace ostrel
