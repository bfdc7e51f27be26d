/*
 * Keeps four transcription switches in step with the preference store. The setters write to the
 * store alone; the watch on the common key prefix then reads all four again and announces a
 * change, so writes from elsewhere take the same path.
 */
#include "features/transcription/transcription_prefs.h"

#include "base/observable.h"
#include "core/view/qml_scope.h"
#include "platform/preference_store.h"

namespace ostrel {
namespace {

// The watch covers this prefix, so a switch stored under a key outside it would change unnoticed.
constexpr QLatin1String kPrefix("ostrel.transcription.");
constexpr QLatin1String kAutomaticKey("ostrel.transcription.automatic");
constexpr QLatin1String kUseServerKey("ostrel.transcription.useServer");
constexpr QLatin1String kDictationKey("ostrel.transcription.dictation");
constexpr QLatin1String kShareKey("ostrel.transcription.share");

}  // namespace

TranscriptionPrefs TranscriptionPrefs::read(const PreferenceStore& store) {
    // A key that was never stored reads as true, so every switch starts on, and storing true for
    // it leaves the values as they were.
    return {.automatic = store.getBool(kAutomaticKey).value_or(true),
            .useServer = store.getBool(kUseServerKey).value_or(true),
            .dictation = store.getBool(kDictationKey).value_or(true),
            .share = store.getBool(kShareKey).value_or(true)};
}

TranscriptionPrefsController::TranscriptionPrefsController(PreferenceStore& store)
    : _store(store), _prefs(TranscriptionPrefs::read(store)) {
    store.watch(kPrefix, this, [this] {
        if (assign(_prefs, TranscriptionPrefs::read(_store))) emit changed();
    });
}

TranscriptionPrefsController* TranscriptionPrefsController::create(QQmlEngine* engine, QJSEngine*) {
    return singletonFrom(*engine, transcriptionPrefsProvider);
}

void TranscriptionPrefsController::setAutomatic(bool on) {
    set(kAutomaticKey, on);
}

void TranscriptionPrefsController::setUseServer(bool on) {
    set(kUseServerKey, on);
}

void TranscriptionPrefsController::setDictation(bool on) {
    set(kDictationKey, on);
}

void TranscriptionPrefsController::setShare(bool on) {
    set(kShareKey, on);
}

void TranscriptionPrefsController::set(const QString& key, bool on) {
    // The cached prefs are not touched here: they follow once the watch has run.
    _store.setBool(key, on);
}

const Provider<TranscriptionPrefsController> transcriptionPrefsProvider([](ProviderScope& scope) {
    return std::make_unique<TranscriptionPrefsController>(scope.get(sharedPreferencesProvider));
});

}  // namespace ostrel
