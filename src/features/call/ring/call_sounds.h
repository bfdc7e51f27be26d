#pragma once

#include <memory>

#include <QObject>
#include <QTemporaryDir>

#include "base/provider.h"
#include "base/task.h"

namespace ostrel {
class MediaPlayer;
struct MediaBackend;
}  // namespace ostrel

namespace ostrel::call {

/// The short sounds of a voice channel, named as their sound files are.
enum class VoiceCue { join, leave };

/// The sounds of calls: the ringtone, which loops until stopped, and the short cues of voice channels. A
/// sound that cannot be played is written to the console, and the call goes on silently.
class CallSounds : public QObject {
    Q_OBJECT

public:
    static constexpr int kRingVolume = 100;
    static constexpr int kRingbackVolume = 35;
    static constexpr int kCueVolume = 70;

    explicit CallSounds(const MediaBackend& backend);
    ~CallSounds() override;

    /// `volume` from 0 to 100; nothing while the ringtone plays.
    virtual void startRingtone(int volume);
    virtual void stopRingtone();
    /// Replaces the cue that plays.
    virtual void playCue(VoiceCue cue);

private:
    Detached open(MediaPlayer& player, QString name, QString failure);
    QString fileOf(const QString& name);

    const MediaBackend& _backend;
    QTemporaryDir _files;
    std::unique_ptr<MediaPlayer> _ringtone;
    std::unique_ptr<MediaPlayer> _cues;
};

extern const Provider<CallSounds> callSoundsProvider;

}  // namespace ostrel::call
