#pragma once

#include "core/media/media_player.h"
#include "features/chat/base/message_part.h"

namespace ostrel {

class AttachmentFiles;
class ChatPrefsController;
class MainWindow;
class Overlays;
class Theme;

/// Plays the silent clip of a `GifAttachment` while somebody can see it, and holds a player only for about
/// that long.
class GifController : public ostrel::MessagePart {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool inView MEMBER _isInView NOTIFY inViewChanged FINAL)
    Q_PROPERTY(ostrel::MediaPlayer* player READ player NOTIFY changed FINAL)
    Q_PROPERTY(QSizeF box READ box NOTIFY changed FINAL)

public:
    MediaPlayer* player() const { return _player.get(); }
    QSizeF box() const;

    Q_INVOKABLE void toggle();

signals:
    void inViewChanged();

private:
    struct Services {
        AttachmentFiles& files;
        const MediaBackend& backend;
        const ChatPrefsController& prefs;
        const Theme& theme;
        const Overlays& overlays;
        MainWindow& window;
    };

    void bind(ProviderScope& scope) override;
    bool accepts(const MessageView& view) const override {
        return contentKindOf(view) == MessageContentKind::gif;
    }
    void restart() override;

    /// Small enough to be fetched and played without a tap.
    bool isSmall() const;
    bool shouldPlay() const;
    void apply();
    Detached openClip(MediaPlayer& player, std::optional<qint64> maxBytes);
    void release();

    std::optional<Services> _services;
    std::unique_ptr<MediaPlayer> _player;
    std::optional<Timer> _releaseTimer;
    bool _isInView = false;
    /// The last tap, which overrules the preference.
    std::optional<bool> _userChoice;
    /// Its file proved larger than the message states.
    bool _isLargerThanStated = false;
};

}  // namespace ostrel
