#pragma once

#include "core/media/media_player.h"
#include "features/chat/bubbles/message_part.h"

namespace ostrel {

class AttachmentFiles;
class NowPlaying;
class Overlays;

/// Plays a `GenericAudioAttachment`. Nothing is downloaded, and there is no player, until the first tap.
class AudioController : public ostrel::MessagePart {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString title READ title NOTIFY changed FINAL)
    Q_PROPERTY(QString timeText READ timeText NOTIFY changed FINAL)
    Q_PROPERTY(bool loading MEMBER _isLoading NOTIFY changed FINAL)
    Q_PROPERTY(bool playing READ isPlaying NOTIFY changed FINAL)

public:
    QString title() const;
    QString timeText() const;
    bool isPlaying() const { return _player && _player->isPlaying(); }
    MediaPlayer* player() const { return _player.get(); }

    Q_INVOKABLE void toggle();
    Q_INVOKABLE void pause();

private:
    struct Services {
        AttachmentFiles& files;
        const MediaBackend& backend;
        NowPlaying& nowPlaying;
        Overlays& overlays;
    };

    void bind(ProviderScope& scope) override;
    bool accepts(const MessageView& view) const override { return view.kind == BubbleKind::audio; }
    void restart() override;
    void createPlayer();
    void load();

    std::optional<Services> _services;
    std::unique_ptr<MediaPlayer> _player;
    bool _isLoading = false;
};

}  // namespace ostrel
