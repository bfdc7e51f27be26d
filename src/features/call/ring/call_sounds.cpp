/*
 * Plays the sounds of calls through two media players made on demand: the ringtone's is dropped
 * when it stops, the cues' is kept and reused. Both start in open, which has the sound copied out
 * of the application's resources and then opens the copy. A sound that is missing or fails to open
 * ends there as a console warning.
 */
#include "features/call/ring/call_sounds.h"

#include <QFile>

#include "base/error.h"
#include "core/media/media_player.h"

namespace ostrel::call {

CallSounds::CallSounds(const MediaBackend& backend) : _backend(backend) {}

CallSounds::~CallSounds() = default;

// The player reads files, and the sounds lie in the asset pack: each is copied out once.
QString CallSounds::fileOf(const QString& name) {
    const QString path = _files.filePath(name + ".wav");
    if (!QFile::exists(path) && !QFile::copy(":/assets/sounds/" + name + ".wav", path))
        throw Error("The sound " + name + " is missing");
    return path;
}

void CallSounds::startRingtone(int volume) {
    // The pointer doubles as the mark that the ringtone has started: a second start leaves the
    // volume as it is until stopRingtone has emptied it.
    if (_ringtone) return;
    _ringtone = std::make_unique<MediaPlayer>(_backend, MediaPlayer::Kind::audio);
    _ringtone->setLooping(true);
    _ringtone->setVolume(volume / 100.0);
    open(*_ringtone, QStringLiteral("ringtone"), QStringLiteral("Ostrel: ringtone unavailable (%1)"));
}

void CallSounds::stopRingtone() {
    // Moving the player out empties the member first, so a later startRingtone makes a new one;
    // the old player is destroyed when the statement ends.
    if (const std::unique_ptr<MediaPlayer> player = std::move(_ringtone)) player->pause();
}

void CallSounds::playCue(VoiceCue cue) {
    if (!_cues) _cues = std::make_unique<MediaPlayer>(_backend, MediaPlayer::Kind::audio);
    _cues->setVolume(kCueVolume / 100.0);
    open(*_cues, cue == VoiceCue::join ? QStringLiteral("voice_join") : QStringLiteral("voice_leave"),
         QStringLiteral("Ostrel: voice cue unavailable (%1)"));
}

Detached CallSounds::open(MediaPlayer& player, QString name, QString failure) {
    try {
        player.play();
        co_await player.open(MediaSource::file(fileOf(name)));
    } catch (const std::exception&) {
        qWarning().noquote() << failure.arg(errorMessage(std::current_exception()));
    }
}

const Provider<CallSounds> callSoundsProvider([](ProviderScope& scope) {
    return std::make_unique<CallSounds>(scope.get(mediaBackendProvider));
});

}  // namespace ostrel::call
