#pragma once

#include "base/task.h"
#include "features/settings/chat/preference_choice.h"

namespace ostrel {

class EffectsPrefsController;
class EmojiPickerPort;
class SystemAppearance;

/// What the appearance page needs beyond the theme and the preferences, which it binds to directly.
class AppearanceController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(ostrel::PreferenceChoice* bubbleStyle READ bubbleStyle CONSTANT FINAL)
    Q_PROPERTY(bool systemIsDark READ systemIsDark NOTIFY systemChanged FINAL)
    Q_PROPERTY(bool systemReducesMotion READ systemReducesMotion NOTIFY systemChanged FINAL)
    Q_PROPERTY(QStringList quickReactions READ quickReactions NOTIFY quickReactionsChanged FINAL)
    Q_PROPERTY(bool canPickEmoji READ canPickEmoji NOTIFY canPickEmojiChanged FINAL)

public:
    AppearanceController(ChatPrefsController& chat, EffectsPrefsController& effects, SystemAppearance& system,
                         EmojiPickerPort& emoji);

    PreferenceChoice* bubbleStyle() { return &_bubbleStyle; }
    bool systemIsDark() const;
    bool systemReducesMotion() const;

    /// The presets, then the present choice if it is none of them.
    const QStringList& quickReactions() const { return _quickReactions; }
    bool canPickEmoji() const;
    Q_INVOKABLE Detached pickQuickReaction();

signals:
    void systemChanged();
    void quickReactionsChanged();
    void canPickEmojiChanged();

private:
    void refreshQuickReactions();

    EffectsPrefsController& _effects;
    SystemAppearance& _system;
    EmojiPickerPort& _emoji;
    PreferenceChoice _bubbleStyle;
    QStringList _quickReactions;
};

}  // namespace ostrel
