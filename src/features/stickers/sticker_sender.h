#pragma once

#include "base/http_client.h"
#include "features/stickers/gifs/gif_item.h"
#include "features/stickers/packs/sticker.h"
#include "matrix/event.h"
#include "matrix/forward.h"

namespace ostrel {

class BundledStickerUploads;
class StickerRecentsController;

/// Throws for a sticker without an address. `replyTo` may be empty.
Json stickerEventContent(const Sticker& sticker, const matrix::EventId& replyTo);
/// Says where a GIF came from, for merging into a message's content.
Json gifInlineExtra(const GifItem& gif);
/// A text message that links to the GIF.
Json gifMessageContent(const GifItem& gif);

/// Sends what was chosen in the media picker.
class StickerSender : public QObject {
public:
    StickerSender(StickerRecentsController& recents, BundledStickerUploads& uploads, HttpClient& gifHttp)
        : _recents(recents), _uploads(uploads), _gifHttp(gifHttp) {}

    Task<> sendSticker(matrix::Room& room, Sticker sticker, matrix::EventId replyTo);
    /// As a picture or, if that fails, as a link.
    Task<> sendGif(matrix::Room& room, GifItem gif, matrix::EventPtr replyTo);

private:
    StickerRecentsController& _recents;
    BundledStickerUploads& _uploads;
    HttpClient& _gifHttp;
};

extern const Provider<StickerSender> stickerSenderProvider;

}  // namespace ostrel
