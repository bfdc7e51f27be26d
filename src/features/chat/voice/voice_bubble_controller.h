#pragma once

#include "base/task.h"
#include "core/media/media_player.h"
#include "core/view/view.h"
#include "features/chat/base/message_part.h"
#include "features/chat/media/audio_playback.h"

namespace ostrel {

class TranscriptionPort;

class AttachmentFiles;
class NowPlaying;
class Overlays;

/// Plays a `VoiceBubble`. Nothing is downloaded, and there is no player, until the first play or seek.
class VoiceBubbleController : public ostrel::MessagePart {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QList<double> bars MEMBER _bars NOTIFY viewChanged FINAL)
    Q_PROPERTY(ostrel::View transcript MEMBER _transcript NOTIFY viewChanged FINAL)
    Q_PROPERTY(bool sent READ isSent NOTIFY changed FINAL)
    Q_PROPERTY(bool busy READ isBusy NOTIFY changed FINAL)
    Q_PROPERTY(bool playing READ isPlaying NOTIFY changed FINAL)
    Q_PROPERTY(QString timeText READ timeText NOTIFY changed FINAL)
    /// Empty until there is a player.
    Q_PROPERTY(QString speedText READ speedText NOTIFY changed FINAL)
    /// The played part, from 0 to 1.
    Q_PROPERTY(double progress MEMBER _progress NOTIFY progressChanged FINAL)

public:
    bool isSent() const;
    bool isBusy() const { return isLoading() || view().status == matrix::SendStatus::sending; }
    bool isPlaying() const { return _playback && _playback->isPlaying(); }
    QString timeText() const;
    QString speedText() const;

    Q_INVOKABLE void toggle();
    Q_INVOKABLE void pause();
    /// Does not start playing.
    Q_INVOKABLE void seek(double fraction);
    Q_INVOKABLE void cycleSpeed();
    /// Moves `progress` on between the player's reports; to be called for each frame while playing.
    Q_INVOKABLE void tick();

signals:
    void progressChanged();

private:
    struct Services {
        AttachmentFiles& files;
        const MediaBackend& backend;
        NowPlaying& nowPlaying;
        Overlays& overlays;
        Clock& clock;
        TranscriptionPort& transcription;
    };

    void bind(ProviderScope& scope) override;
    bool accepts(const MessageView& view) const override {
        return view.kind == BubbleKind::audio && view.isVoice;
    }
    void restart() override;
    void refresh() override;

    MediaPlayer* player() const { return _playback ? _playback->player() : nullptr; }
    bool isLoading() const { return _playback && _playback->isLoading(); }
    void createPlayer();
    Detached load();
    void showPosition(Duration position);
    void showProgress(Duration position);
    Duration total() const;

    std::optional<Services> _services;
    std::optional<AudioPlayback> _playback;
    QList<double> _bars;
    View _transcript;
    double _speed = 1;
    double _progress = 0;
    /// Where to go once the sound is loaded.
    std::optional<double> _soughtFraction;
    Duration _position{};
    /// When `_position` was true, by the clock.
    Duration _positionTime{};
};

}  // namespace ostrel
