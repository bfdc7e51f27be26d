#pragma once

#include <optional>

#include "base/observable.h"
#include "base/provider.h"
#include "base/task.h"
#include "core/view/view.h"

namespace ostrel {

/// What later features add to the pages of the settings; `app/` fills it. The pages show no control for what
/// is left empty. A whole page needs no slot: its row appears once the route table knows its location.
struct SettingsSlots {
    /// The rows of the home's section "Connected accounts".
    ViewSlot<> bridgeNetworkTiles;
    std::function<void()> reportProblem;
    std::function<void()> showScheduledMessages;
    /// Of the active account.
    Observable<int> scheduledMessageCount;
    /// Absent while no AI service is configured.
    Observable<std::optional<QString>> aiModel;

    /// Sections of the chat preferences, each with its own header.
    ViewSlot<> stickerSettingsSection;
    ViewSlot<> callSettingsSection;
    /// The last section of the security page.
    ViewSlot<> diagnoseEinstellungen;

    /// Offers every emoji as the quick reaction; gives nothing when dismissed.
    std::function<Task<std::optional<QString>>()> pickEmoji;
};

extern const Provider<SettingsSlots> settingsSlotsProvider;

}  // namespace ostrel
