#pragma once

#include <optional>

#include <QObject>
#include <QSet>

#include "base/provider.h"
#include "core/prefs/prefs_holder.h"
#include "matrix/ids.h"

namespace ostrel {
class PreferenceStore;
}

namespace ostrel::call {

/// The user's standing choices for calls, each stored as "ostrel.calls.<field>".
struct CallPrefs {
    bool cameraOnForVideo = true;
    bool noiseSuppression = true;
    bool echoCancellation = true;
    bool ringtone = true;
    bool voiceSounds = true;
    /// The logical key that opens the microphone while held.
    std::optional<int> pushToTalkKey;
    /// Rooms whose calls start with the microphone off.
    QSet<matrix::RoomId> autoMuteRooms;
    /// Whether others in a call may ask to control this device's shared screen. It stays on this device.
    bool remoteControl = true;

    bool pushToTalk() const { return pushToTalkKey.has_value(); }

    static CallPrefs read(const PreferenceStore& store);

    bool operator==(const CallPrefs&) const = default;
};

/// The current `CallPrefs`, following the store (and so what the settings sync brings), and their one writer.
/// Each setter tells how its write ended (`PrefsHolder`).
class CallPrefsController : public PrefsHolder {
    Q_OBJECT

public:
    explicit CallPrefsController(PreferenceStore& store);

    const CallPrefs& prefs() const { return _prefs; }

    void setCameraOnForVideo(bool on);
    void setNoiseSuppression(bool on);
    void setEchoCancellation(bool on);
    void setRingtone(bool on);
    void setVoiceSounds(bool on);
    void setRemoteControl(bool on);
    /// None removes the key altogether.
    void setPushToTalkKey(std::optional<int> key);
    void setAutoMute(const matrix::RoomId& room, bool muted);

signals:
    void changed();

private:
    CallPrefs _prefs;
};

extern const Provider<CallPrefsController> callPrefsProvider;

}  // namespace ostrel::call
