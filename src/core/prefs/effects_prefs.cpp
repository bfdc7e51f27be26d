/*
 * Reads six animation and gesture settings from the preference store into one record and keeps
 * that record current. The constructor loads it once, then watches the key prefix; the store's
 * callback is what refreshes `_prefs` afterwards. Setters don't touch `_prefs` themselves: each
 * rewrites its key and then starts `confirmWrite`, which reports the outcome later.
 */
#include "core/prefs/effects_prefs.h"

#include "base/observable.h"
#include "core/view/qml_scope.h"
#include "platform/preference_store.h"

namespace ostrel {
namespace {

// Every key below has to start with this, because the controller watches the prefix and not the
// single keys.
constexpr QLatin1String kPrefix("ostrel.fx.");
constexpr QLatin1String kReduceMotionKey("ostrel.fx.reduceMotion");
constexpr QLatin1String kMessageEffectsKey("ostrel.fx.messageEffects");
constexpr QLatin1String kDoubleTapToReactKey("ostrel.fx.doubleTapToReact");
constexpr QLatin1String kQuickReactionKey("ostrel.fx.quickReaction");
constexpr QLatin1String kSwipeToReplyKey("ostrel.fx.swipeToReply");
constexpr QLatin1String kSwipeForwardKey("ostrel.fx.swipeForward");

}  // namespace

const Provider<EffectsPrefsController> effectsPrefsProvider([](ProviderScope& scope) {
    return std::make_unique<EffectsPrefsController>(scope.get(sharedPreferencesProvider));
});

// A key without a value takes the field's initializer from the header, so a default is changed
// there and nowhere else.
EffectsPrefs EffectsPrefs::read(const PreferenceStore& store) {
    const EffectsPrefs defaults;
    return {
        .reduceMotion = store.getBool(kReduceMotionKey).value_or(defaults.reduceMotion),
        .messageEffects = store.getBool(kMessageEffectsKey).value_or(defaults.messageEffects),
        .doubleTapToReact = store.getBool(kDoubleTapToReactKey).value_or(defaults.doubleTapToReact),
        .quickReaction = store.getString(kQuickReactionKey).value_or(defaults.quickReaction),
        .swipeToReply = store.getBool(kSwipeToReplyKey).value_or(defaults.swipeToReply),
        .swipeForward = store.getBool(kSwipeForwardKey).value_or(defaults.swipeForward),
    };
}

EffectsPrefsController::EffectsPrefsController(PreferenceStore& store)
    : PrefsHolder(store), _prefs(EffectsPrefs::read(store)) {
    store.watch(kPrefix, this, [this] {
        // Reads the whole record again whichever key changed; `changed` is emitted only if
        // `assign` reports a difference.
        if (assign(_prefs, EffectsPrefs::read(_store))) emit changed();
    });
}

EffectsPrefsController* EffectsPrefsController::create(QQmlEngine* engine, QJSEngine*) {
    // The constructor needs a store, so QML cannot build the object itself and gets it through the
    // provider.
    return singletonFrom(*engine, effectsPrefsProvider);
}

void EffectsPrefsController::setReduceMotion(bool on) {
    _store.rewrite(kReduceMotionKey, on);
    confirmWrite();
}

void EffectsPrefsController::setMessageEffects(bool on) {
    _store.rewrite(kMessageEffectsKey, on);
    confirmWrite();
}

void EffectsPrefsController::setDoubleTapToReact(bool on) {
    _store.rewrite(kDoubleTapToReactKey, on);
    confirmWrite();
}

void EffectsPrefsController::setQuickReaction(const QString& emoji) {
    // The text is passed on unchecked; the default emoji stands in only when the store yields no
    // value.
    _store.rewrite(kQuickReactionKey, emoji);
    confirmWrite();
}

void EffectsPrefsController::setSwipeToReply(bool on) {
    _store.rewrite(kSwipeToReplyKey, on);
    confirmWrite();
}

void EffectsPrefsController::setSwipeForward(bool on) {
    _store.rewrite(kSwipeForwardKey, on);
    confirmWrite();
}

}  // namespace ostrel
