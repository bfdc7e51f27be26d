#include "features/settings/appearance/appearance_controller.h"

#include "core/prefs/effects_prefs.h"
#include "features/settings/settings_slots.h"
#include "platform/system_appearance.h"

namespace ostrel {

AppearanceController::AppearanceController(ChatPrefsController& chat, EffectsPrefsController& effects,
                                           SystemAppearance& system, const SettingsSlots& additions)
    : _effects(effects),
      _system(system),
      _additions(additions),
      _bubbleStyle(chat, &ChatPrefs::bubbleStyle, &ChatPrefsController::setBubbleStyle) {
    connect(&system.isDark(), &ObservableBase::changed, this, &AppearanceController::systemChanged);
    connect(&system.reducesMotion(), &ObservableBase::changed, this, &AppearanceController::systemChanged);
    connect(&effects, &EffectsPrefsController::changed, this, &AppearanceController::refreshQuickReactions);
    refreshQuickReactions();
}

bool AppearanceController::systemIsDark() const {
    return _system.isDark().get();
}

bool AppearanceController::systemReducesMotion() const {
    return _system.reducesMotion().get();
}

bool AppearanceController::canPickEmoji() const {
    return static_cast<bool>(_additions.pickEmoji);
}

void AppearanceController::pickQuickReaction() {
    if (const auto emoji = co_await _additions.pickEmoji()) _effects.setQuickReaction(*emoji);
}

void AppearanceController::refreshQuickReactions() {
    QStringList reactions = {"👍", "❤️", "😂", "😮", "😢", "🎉", _effects.prefs().quickReaction};
    reactions.removeDuplicates();
    if (assign(_quickReactions, reactions)) emit quickReactionsChanged();
}

}  // namespace ostrel
