#pragma once

#include <optional>

#include "base/provider.h"
#include "base/task.h"
#include "core/ports/port.h"

namespace ostrel {

/// What the settings may ask of the chat's emoji sheet.
class EmojiPickerPort : public Port {
    Q_OBJECT

public:
    /// Offers every emoji; yields nothing when the sheet is dismissed.
    virtual Task<std::optional<QString>> pickEmoji() { co_return std::nullopt; }
};

extern const Provider<EmojiPickerPort> emojiPickerPortProvider;

}  // namespace ostrel
