#pragma once

#include <QQmlEngine>

#include "base/provider.h"
#include "core/prefs/prefs_holder.h"

namespace ostrel {

class PreferenceStore;

/// The preferences for animations and gestures. Each is stored as "ostrel.fx.<field>".
struct EffectsPrefs {
    Q_GADGET
    QML_VALUE_TYPE(effectsPrefs)
    Q_PROPERTY(bool reduceMotion MEMBER reduceMotion)
    Q_PROPERTY(bool messageEffects MEMBER messageEffects)
    Q_PROPERTY(bool doubleTapToReact MEMBER doubleTapToReact)
    Q_PROPERTY(QString quickReaction MEMBER quickReaction)
    Q_PROPERTY(bool swipeToReply MEMBER swipeToReply)
    Q_PROPERTY(bool swipeForward MEMBER swipeForward)

public:
    /// The user's own switch. The system may ask for less motion as well.
    bool reduceMotion = false;
    bool messageEffects = true;
    bool doubleTapToReact = true;
    /// What a double tap reacts with.
    QString quickReaction = QStringLiteral("\u2764\uFE0F");
    bool swipeToReply = true;
    /// After going back, a swipe to the left returns to the page that was left.
    bool swipeForward = true;

    static EffectsPrefs read(const PreferenceStore& store);

    bool operator==(const EffectsPrefs&) const = default;
};

/// The current `EffectsPrefs`, following the store. In QML: `EffectsPrefsController.prefs.messageEffects`.
/// Unlike the chat preferences, a setter writes its key also when it holds the value already; each tells how
/// its write ended (`PrefsHolder`).
class EffectsPrefsController : public PrefsHolder {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(ostrel::EffectsPrefs prefs READ prefs NOTIFY changed FINAL)

public:
    explicit EffectsPrefsController(PreferenceStore& store);
    static EffectsPrefsController* create(QQmlEngine* engine, QJSEngine*);

    const EffectsPrefs& prefs() const { return _prefs; }

    Q_INVOKABLE void setReduceMotion(bool on);
    Q_INVOKABLE void setMessageEffects(bool on);
    Q_INVOKABLE void setDoubleTapToReact(bool on);
    Q_INVOKABLE void setQuickReaction(const QString& emoji);
    Q_INVOKABLE void setSwipeToReply(bool on);
    Q_INVOKABLE void setSwipeForward(bool on);

signals:
    void changed();

private:
    EffectsPrefs _prefs;
};

extern const Provider<EffectsPrefsController> effectsPrefsProvider;

}  // namespace ostrel
