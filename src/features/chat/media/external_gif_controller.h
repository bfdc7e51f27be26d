#pragma once

#include "base/task.h"
#include "core/media/gif_links.h"
#include "core/media/picture_view.h"
#include "features/chat/base/message_part.h"

namespace ostrel {

class ChatPrefsController;
class GifPrefsController;
class HttpClient;
class Theme;
class ThumbnailCache;

/// The picture of a `KlipyGif`. It lies on an outside host that a stranger named, so it is fetched only with
/// the user's consent: by a tap, or by having allowed outside content.
class ExternalGifController : public ostrel::MessagePart {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool mayLoad READ mayLoad NOTIFY changed FINAL)
    Q_PROPERTY(bool playing READ isPlaying NOTIFY changed FINAL)
    Q_PROPERTY(bool failed MEMBER _hasFailed NOTIFY changed FINAL)
    Q_PROPERTY(ostrel::EncodedPicture picture MEMBER _picture NOTIFY changed FINAL)
    Q_PROPERTY(QSizeF box READ box NOTIFY changed FINAL)

public:
    bool mayLoad() const;
    bool isPlaying() const;
    QSizeF box() const;

    /// Loads the GIF, or else plays or stops it.
    Q_INVOKABLE void tap();

private:
    struct Services {
        HttpClient& http;
        ThumbnailCache& cache;
        const ChatPrefsController& chatPrefs;
        const GifPrefsController& gifPrefs;
        const Theme& theme;
    };

    void bind(ProviderScope& scope) override;
    bool accepts(const MessageView& view) const override {
        return contentKindOf(view) == MessageContentKind::externalGif;
    }
    void restart() override;
    void refresh() override;
    Detached loadIfAllowed();

    std::optional<Services> _services;
    InlineGif _gif;
    EncodedPicture _picture;
    bool _isRequested = false;
    bool _hasFailed = false;
    bool _isLoadedByTap = false;
    std::optional<bool> _playChoice;
};

}  // namespace ostrel
