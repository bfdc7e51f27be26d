#pragma once

#include <memory>
#include <optional>

#include <QString>

#include "base/provider.h"
#include "base/task.h"

namespace ostrel {

class ChatComposerState;
class ChatController;

/// The controller of a room's `ChatComposer`.
std::shared_ptr<ChatComposerState> chatComposer(ProviderScope& scope, std::shared_ptr<ChatController> chat);

/// Opens the emoji sheet. Yields nothing when it is dismissed.
Task<std::optional<QString>> showEmojiSheet(ProviderScope& scope);

/// Lists the scheduled messages of all rooms of the active account.
Task<> showAllScheduledMessages(ProviderScope& scope);

}  // namespace ostrel
