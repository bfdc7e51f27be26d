/*
 * Declares the state of a full-window player page: the download, the playback and the button that
 * saves the file. Download and error share one signal, while position and length have their own,
 * so that a moving position makes the page read only `played` and `timeText` again. The player and
 * the saver belong to the controller and are handed out as bare pointers, which must not be used
 * after it is gone.
 */
#pragma once

#include "base/task.h"
#include "core/overlays/overlay_controller.h"
#include "features/chat/media/media_pages.h"
#include "features/chat/media/save_controller.h"

namespace ostrel {

/// "0:07 / 1:15"; empty until the player knows the length.
QString playbackTimeText(const MediaPlayer& player);

/// Fetches the video of `VideoPlayerPage` and plays it.
class VideoPlayerController : public ostrel::OverlayController {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(QString title MEMBER _title CONSTANT FINAL)
    Q_PROPERTY(ostrel::SaveController* saver READ saver CONSTANT FINAL)
    Q_PROPERTY(ostrel::MediaPlayer* player READ player CONSTANT FINAL)
    Q_PROPERTY(bool ready READ isReady NOTIFY changed FINAL)
    Q_PROPERTY(QString error MEMBER _error NOTIFY changed FINAL)
    /// Of the download, from 0 to 1; negative while unknown.
    Q_PROPERTY(qreal progress MEMBER _progress NOTIFY changed FINAL)
    Q_PROPERTY(QString progressText MEMBER _progressText NOTIFY changed FINAL)
    /// The part that has been played, from 0 to 1.
    Q_PROPERTY(qreal played READ played NOTIFY timeChanged FINAL)
    Q_PROPERTY(QString timeText READ timeText NOTIFY timeChanged FINAL)

public:
    VideoPlayerController(const MediaPages::Services& services, matrix::EventPtr event, QString title);

    SaveController* saver() { return &_saver; }
    MediaPlayer* player() { return &_player; }
    bool isReady() const { return _player.hasSource(); }
    qreal played() const;
    QString timeText() const { return playbackTimeText(_player); }

    // Fetches and opens the video from the start; the constructor makes the first call.
    Q_INVOKABLE Detached load();
    Q_INVOKABLE void togglePlaying() { _player.isPlaying() ? _player.pause() : _player.play(); }
    Q_INVOKABLE void pause() { _player.pause(); }
    // `part` is a fraction of the length, from 0 to 1, and is not clamped here.
    Q_INVOKABLE void seekTo(qreal part);
    Q_INVOKABLE void setVolume(qreal volume) { _player.setVolume(volume); }

signals:
    void changed();
    void timeChanged();

private:
    void showProgress(qint64 received, std::optional<qint64> total);
    // Leaves the progress as it was; the next `load` resets it.
    void fail(const std::exception_ptr& error);

    // The struct is a copy, but its members are references, so the services themselves must
    // outlive the controller.
    MediaPages::Services _services;
    // Must stay declared before `_saver`, which is built from it: members are initialised in the
    // order of their declaration.
    matrix::EventPtr _event;
    QString _title;
    SaveController _saver;
    MediaPlayer _player;
    // Empty while nothing has failed.
    QString _error;
    qreal _progress = -1;
    QString _progressText;
};

}  // namespace ostrel
