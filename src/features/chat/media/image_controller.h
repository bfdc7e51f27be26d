#pragma once

#include "base/task.h"
#include "core/media/picture_view.h"
#include "features/chat/base/message_part.h"
#include "features/chat/media/attachment_loader.h"

namespace ostrel {

class ChatPrefsController;
class MediaPages;
class NutzerAnalyse;
class Theme;
class ThumbnailCache;

/// Where the picture of an image or a sticker comes from.
enum class StillSource { thumbnail, original, onTap, none };

/// Loads and plays the picture of `ImageAttachment`.
class ImageController : public ostrel::MessagePart {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ostrel::EncodedPicture picture READ picture NOTIFY changed FINAL)
    Q_PROPERTY(QSizeF box READ box NOTIFY changed FINAL)
    Q_PROPERTY(QString label READ label NOTIFY changed FINAL)
    Q_PROPERTY(bool sticker READ isSticker NOTIFY changed FINAL)
    Q_PROPERTY(bool gif READ isGif NOTIFY changed FINAL)
    Q_PROPERTY(bool animating READ isAnimating NOTIFY changed FINAL)
    Q_PROPERTY(bool offersPlay READ offersPlay NOTIFY changed FINAL)
    Q_PROPERTY(bool loadingGif READ isLoadingGif NOTIFY changed FINAL)
    Q_PROPERTY(bool failed READ hasFailed NOTIFY changed FINAL)
    Q_PROPERTY(bool undecodable READ isUndecodable NOTIFY changed FINAL)
    Q_PROPERTY(bool tapToLoad READ isTapToLoad NOTIFY changed FINAL)
    Q_PROPERTY(bool tappable READ isTappable NOTIFY changed FINAL)

public:
    EncodedPicture picture() const;
    QSizeF box() const;
    /// What the box is called: the action that it offers, or else the picture.
    QString label() const;
    bool isSticker() const { return view().kind == BubbleKind::sticker; }
    bool isGif() const;
    bool isAnimating() const;
    bool offersPlay() const;
    bool isLoadingGif() const { return _state.isLoadingGif; }
    bool hasFailed() const { return _state.hasFailed && picture().isEmpty(); }
    /// The picture does not decode: the box shows a broken picture until, a frame later, it offers to load
    /// it again.
    bool isUndecodable() const { return _state.isUndecodable && !hasFailed(); }
    bool isTapToLoad() const { return _state.isTapToLoad; }
    bool isTappable() const;

    /// Opens the viewer, plays the GIF or loads again.
    Q_INVOKABLE void tap();
    Q_INVOKABLE void dropUndecodable(const QString& reason);

private:
    enum class Asked { no, byUser };

    struct Services {
        const AttachmentBytesLoader& loadBytes;
        ThumbnailCache& cache;
        const MediaPages& pages;
        const ChatPrefsController& prefs;
        const Theme& theme;
        NutzerAnalyse& analyse;
    };

    struct State {
        QByteArray pictureBytes;
        /// The whole file of a GIF that plays in the bubble.
        QByteArray gifBytes;
        bool hasFailed = false;
        bool isLoading = false;
        bool isLoadingGif = false;
        bool isTapToLoad = false;
        bool hasThumbnailFailed = false;
        bool hasUserStarted = false;
        /// The file of an inline GIF proved larger than it may be without a tap.
        bool isGifTooLarge = false;
        /// Reported once until the next load.
        bool isUndecodable = false;
    };

    void bind(ProviderScope& scope) override;
    bool accepts(const MessageView& view) const override {
        return contentKindOf(view) == MessageContentKind::image;
    }
    void restart() override;
    /// An edit may give the message another picture.
    void refresh() override;
    /// The picture goes by the file that it shows, so that an edit that replaces it is not taken for it.
    QString cacheKey() const;

    bool isInlineGif() const;
    StillSource stillSource(Asked asked) const;
    Detached load(Asked asked);
    Detached loadGif(Asked asked);
    /// `maxBytes` bounds a load that the user did not ask for.
    Task<QByteArray> fetch(matrix::AttachmentPart part, QString subject, std::optional<qint64> maxBytes);
    void forgetUndecodable(int started, const QString& reason);

    std::optional<Services> _services;
    State _state;
    /// See `attachmentKey`.
    QString _attachment;
};

}  // namespace ostrel
