#include "features/settings/appearance/appearance_controller.h"

#include "core/ports/emoji_picker_port.h"
#include "core/prefs/effects_prefs.h"
#include "platform/system_appearance.h"

namespace ostrel {

AppearanceController::AppearanceController(ChatPrefsController& chat, EffectsPrefsController& effects,
                                           SystemAppearance& system, EmojiPickerPort& emoji)
    : _effects(effects),
      _system(system),
      _emoji(emoji),
      _bubbleStyle(chat, &ChatPrefs::bubbleStyle, &ChatPrefsController::setBubbleStyle) {
    connect(&system.isDark(), &ObservableBase::changed, this, &AppearanceController::systemChanged);
    connect(&system.reducesMotion(), &ObservableBase::changed, this, &AppearanceController::systemChanged);
    connect(&effects, &EffectsPrefsController::changed, this, &AppearanceController::refreshQuickReactions);
    connect(&emoji, &Port::changed, this, &AppearanceController::canPickEmojiChanged);
    refreshQuickReactions();
}

bool AppearanceController::systemIsDark() const {
    return _system.isDark().get();
}

bool AppearanceController::systemReducesMotion() const {
    return _system.reducesMotion().get();
}

bool AppearanceController::canPickEmoji() const {
    return _emoji.isInstalled();
}

Detached AppearanceController::pickQuickReaction() {
    if (!canPickEmoji()) co_return;
    if (const auto emoji = co_await _emoji.pickEmoji()) _effects.setQuickReaction(*emoji);
}

void AppearanceController::refreshQuickReactions() {
    QStringList reactions = {"👍", "❤️", "😂", "😮", "😢", "🎉", _effects.prefs().quickReaction};
    reactions.removeDuplicates();
    if (assign(_quickReactions, reactions)) emit quickReactionsChanged();
}

}  // namespace ostrel
