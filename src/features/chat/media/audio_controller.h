/*
 * Declares the QML side of an audio bubble, whose properties all share the `changed` signal and
 * are computed afresh on each read from the playback and the message.
 */
#pragma once

#include "base/task.h"
#include "core/media/media_player.h"
#include "features/chat/base/message_part.h"
#include "features/chat/media/audio_playback.h"

namespace ostrel {

class NowPlaying;

/// Plays a `GenericAudioAttachment`. Nothing is downloaded, and there is no player, until the first tap.
class AudioController : public ostrel::MessagePart {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString title READ title NOTIFY changed FINAL)
    Q_PROPERTY(QString timeText READ timeText NOTIFY changed FINAL)
    Q_PROPERTY(bool loading READ isLoading NOTIFY changed FINAL)
    Q_PROPERTY(bool playing READ isPlaying NOTIFY changed FINAL)

public:
    QString title() const;
    QString timeText() const;
    // QML may read this before `bind` or before the first tap, so a missing playback counts as not
    // playing.
    bool isPlaying() const { return _playback && _playback->isPlaying(); }
    // Null before the first tap and again after `restart`, so callers check it.
    MediaPlayer* player() const { return _playback ? _playback->player() : nullptr; }

    Q_INVOKABLE void toggle();
    Q_INVOKABLE void pause();

private:
    void bind(ProviderScope& scope) override;
    bool accepts(const MessageView& view) const override { return view.kind == BubbleKind::audio; }
    void restart() override;
    bool isLoading() const { return _playback && _playback->isLoading(); }
    Detached load();

    NowPlaying* _nowPlaying = nullptr;
    // Empty until `bind`, which has the services that it needs; `toggle` relies on it being there.
    std::optional<AudioPlayback> _playback;
};

}  // namespace ostrel
