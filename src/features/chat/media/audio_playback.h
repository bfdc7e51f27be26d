#pragma once

#include "base/task.h"
#include "core/media/media_player.h"
#include "matrix/event.h"

namespace ostrel {

class AttachmentFiles;
class Overlays;

/// The sound of a bubble, for the controllers of audio files and of voice messages. The player is made at the
/// first tap and fed once from the message's file; what goes wrong reaches the user as a snack.
class AudioPlayback : public QObject {
    Q_OBJECT

public:
    AudioPlayback(AttachmentFiles& files, const MediaBackend& backend, Overlays& overlays);

    /// Null until the first `ensurePlayer`, and after `reset`.
    MediaPlayer* player() const { return _player.get(); }
    MediaPlayer& ensurePlayer();
    bool isPlaying() const { return _player && _player->isPlaying(); }
    bool isLoading() const { return _isLoading; }

    /// Loads the message's sound into the player. Yields false after a failure, which it has shown, so that
    /// the caller pauses. Cancelled by `reset`, as when the row goes on to another message.
    Task<bool> load(matrix::EventPtr event);
    void reset();

signals:
    /// The player's state or duration has changed, or the loading has begun or ended.
    void changed();
    void positionChanged();
    void completed();

private:
    AttachmentFiles& _files;
    const MediaBackend& _backend;
    Overlays& _overlays;
    std::unique_ptr<MediaPlayer> _player;
    bool _isLoading = false;
};

}  // namespace ostrel
