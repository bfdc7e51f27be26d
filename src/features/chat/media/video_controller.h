/*
 * Declares the part of a bubble that stands for a video until it is opened. It loads only the
 * poster; the video itself is left to the player page. `bind` must run before the other methods
 * that use `_services`, as they read the optional without a check.
 */
#pragma once

#include "base/task.h"
#include "core/media/picture_view.h"
#include "features/chat/base/message_part.h"
#include "features/chat/media/attachment_loader.h"

namespace ostrel {

class MediaPages;
class NutzerAnalyse;
class ThumbnailCache;

/// The poster of a `VideoAttachment` or a `GifAttachment`.
class VideoController : public ostrel::MessagePart {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ostrel::EncodedPicture poster MEMBER _poster NOTIFY changed FINAL)
    Q_PROPERTY(QString label READ label NOTIFY changed FINAL)
    /// Empty when the message does not say.
    Q_PROPERTY(QString durationText READ durationText NOTIFY changed FINAL)

public:
    QString label() const;
    QString durationText() const;

    Q_INVOKABLE Detached openPlayer();
    // For the view to call when the poster's bytes do not decode, which loading them does not find
    // out.
    Q_INVOKABLE void reportUndecodable(const QString& reason);

private:
    struct Services {
        const AttachmentBytesLoader& loadBytes;
        ThumbnailCache& cache;
        const MediaPages& pages;
        NutzerAnalyse& analyse;
    };

    void bind(ProviderScope& scope) override;
    // GIFs that arrive as video have this kind too; `failureKind` tells them apart by `isGif`.
    bool accepts(const MessageView& view) const override { return view.kind == BubbleKind::video; }
    void restart() override { loadPoster(); }
    Detached loadPoster();
    QString failureKind() const;

    std::optional<Services> _services;
    // Carries the identity of the message beside the bytes, which are empty while there is no
    // poster.
    EncodedPicture _poster;
};

}  // namespace ostrel
