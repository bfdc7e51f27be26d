/*
 * Reads the call settings from the preference store and writes them back one key at a time. A
 * setter touches only the store; the copy in memory changes when the watch on the shared prefix
 * runs and the whole set is read again, so a choice made here and one that reaches the store
 * otherwise take the same path to `changed`.
 */
#include "features/call/prefs/call_prefs.h"

#include "base/observable.h"
#include "platform/preference_store.h"

namespace ostrel::call {
namespace {

// The watch below covers this prefix, so a key that did not begin with it could change without the
// controller reading it again.
constexpr QLatin1String kPrefix("ostrel.calls.");
constexpr QLatin1String kCameraOnForVideo("ostrel.calls.cameraOnForVideo");
constexpr QLatin1String kNoiseSuppression("ostrel.calls.noiseSuppression");
constexpr QLatin1String kEchoCancellation("ostrel.calls.echoCancellation");
constexpr QLatin1String kRingtone("ostrel.calls.ringtone");
constexpr QLatin1String kVoiceSounds("ostrel.calls.voiceSounds");
constexpr QLatin1String kPushToTalkKey("ostrel.calls.pushToTalkKey");
constexpr QLatin1String kAutoMuteRooms("ostrel.calls.autoMuteRooms");
constexpr QLatin1String kRemoteControl("ostrel.calls.remoteControl");

}  // namespace

const Provider<CallPrefsController> callPrefsProvider([](ProviderScope& scope) {
    return std::make_unique<CallPrefsController>(scope.get(sharedPreferencesProvider));
});

CallPrefs CallPrefs::read(const PreferenceStore& store) {
    // A key that is absent takes the member initialiser from the struct, so the defaults stand in
    // one place.
    const CallPrefs defaults;
    CallPrefs prefs{
        .cameraOnForVideo = store.getBool(kCameraOnForVideo).value_or(defaults.cameraOnForVideo),
        .noiseSuppression = store.getBool(kNoiseSuppression).value_or(defaults.noiseSuppression),
        .echoCancellation = store.getBool(kEchoCancellation).value_or(defaults.echoCancellation),
        .ringtone = store.getBool(kRingtone).value_or(defaults.ringtone),
        .voiceSounds = store.getBool(kVoiceSounds).value_or(defaults.voiceSounds),
        .remoteControl = store.getBool(kRemoteControl).value_or(defaults.remoteControl),
    };
    // No fallback here: without a stored key the option stays empty, which is how `pushToTalk()`
    // reads as off.
    if (const auto key = store.getInt(kPushToTalkKey)) prefs.pushToTalkKey = int(*key);
    for (const QString& room : store.getStringList(kAutoMuteRooms).value_or(QStringList())) {
        prefs.autoMuteRooms.insert(matrix::RoomId(room));
    }
    return prefs;
}

CallPrefsController::CallPrefsController(PreferenceStore& store)
    : PrefsHolder(store), _prefs(CallPrefs::read(store)) {
    store.watch(kPrefix, this, [this] {
        if (assign(_prefs, CallPrefs::read(_store))) emit changed();
    });
}

void CallPrefsController::setCameraOnForVideo(bool on) {
    _store.setBool(kCameraOnForVideo, on);
    confirmWrite();
}

void CallPrefsController::setNoiseSuppression(bool on) {
    _store.setBool(kNoiseSuppression, on);
    confirmWrite();
}

void CallPrefsController::setEchoCancellation(bool on) {
    _store.setBool(kEchoCancellation, on);
    confirmWrite();
}

void CallPrefsController::setRingtone(bool on) {
    _store.setBool(kRingtone, on);
    confirmWrite();
}

void CallPrefsController::setVoiceSounds(bool on) {
    _store.setBool(kVoiceSounds, on);
    confirmWrite();
}

void CallPrefsController::setRemoteControl(bool on) {
    _store.setBool(kRemoteControl, on);
    confirmWrite();
}

void CallPrefsController::setPushToTalkKey(std::optional<int> key) {
    key ? _store.setInt(kPushToTalkKey, *key) : _store.remove(kPushToTalkKey);
    confirmWrite();
}

void CallPrefsController::setAutoMute(const matrix::RoomId& room, bool muted) {
    // Edits a copy, not `_prefs`: if the member changed here, the watch would find nothing new to
    // assign and `changed` would not be emitted.
    QSet<matrix::RoomId> rooms = _prefs.autoMuteRooms;
    muted ? void(rooms.insert(room)) : void(rooms.remove(room));
    QStringList sorted;
    for (const auto& entry : rooms) sorted.append(entry.toString());
    // A QSet has no fixed order; sorting gives the same rooms the same stored list, whichever was
    // added first.
    sorted.sort();
    _store.setStringList(kAutoMuteRooms, sorted);
    confirmWrite();
}

}  // namespace ostrel::call
