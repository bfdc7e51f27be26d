/*
 * Gives QML one object with a property for each call setting. The properties share a single notify
 * signal, so a change to one setting makes QML read the bound others again as well. The
 * push-to-talk key has no writable property: QML shows its summary and changes it through the
 * invokable dialog call.
 */
#pragma once

#include <QQmlEngine>

#include "base/task.h"

namespace ostrel {
class Overlays;
}

namespace ostrel::call {

class CallPrefsController;

/// The section "Calls" of the chat preferences.
class CallSettingsController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(bool cameraOnForVideo READ cameraOnForVideo WRITE setCameraOnForVideo NOTIFY changed FINAL)
    Q_PROPERTY(bool noiseSuppression READ noiseSuppression WRITE setNoiseSuppression NOTIFY changed FINAL)
    Q_PROPERTY(bool echoCancellation READ echoCancellation WRITE setEchoCancellation NOTIFY changed FINAL)
    Q_PROPERTY(bool ringtone READ ringtone WRITE setRingtone NOTIFY changed FINAL)
    Q_PROPERTY(bool voiceSounds READ voiceSounds WRITE setVoiceSounds NOTIFY changed FINAL)
    Q_PROPERTY(bool remoteControl READ remoteControl WRITE setRemoteControl NOTIFY changed FINAL)
    Q_PROPERTY(QString pushToTalkSummary READ pushToTalkSummary NOTIFY changed FINAL)

public:
    CallSettingsController(CallPrefsController& prefs, Overlays& overlays);

    bool cameraOnForVideo() const;
    void setCameraOnForVideo(bool on);
    bool noiseSuppression() const;
    void setNoiseSuppression(bool on);
    bool echoCancellation() const;
    void setEchoCancellation(bool on);
    bool ringtone() const;
    void setRingtone(bool on);
    bool voiceSounds() const;
    void setVoiceSounds(bool on);
    bool remoteControl() const;
    void setRemoteControl(bool on);
    // Made anew on each read from the stored key and the current strings, so it needs no field of
    // its own.
    QString pushToTalkSummary() const;

    /// Captures the push-to-talk key, or turns it off.
    Q_INVOKABLE Detached choosePushToTalkKey();

signals:
    // Relayed from the preferences and the strings, not emitted by the setters.
    void changed();

private:
    // Both references are borrowed: the preferences and the overlays must outlive this object.
    CallPrefsController& _prefs;
    Overlays& _overlays;
};

}  // namespace ostrel::call
