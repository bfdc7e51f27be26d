/*
 * Turns what the user picked into Matrix events and hands them to the room's outbox. A sticker is
 * first recorded as recent, then resolved through the uploads, then sent as a sticker event. A GIF
 * is downloaded and sent as a file; if either step throws, a text message with a link replaces it.
 * Both GIF forms carry the same source block under `kGifContentKey`.
 */
#include "features/stickers/sticker_sender.h"

#include "core/media/gif_links.h"
#include "features/stickers/gifs/gif_search.h"
#include "features/stickers/packs/bundled_stickers.h"
#include "features/stickers/packs/sticker_packs.h"
#include "features/stickers/packs/sticker_recents.h"
#include "matrix/client.h"
#include "matrix/event_types.h"
#include "matrix/rooms/room.h"
#include "matrix/timeline/outbox.h"

namespace ostrel {

const Provider<StickerSender> stickerSenderProvider([](ProviderScope& scope) {
    return std::make_unique<StickerSender>(scope.get(stickerRecentsProvider),
                                           scope.get(bundledStickerUploadsProvider),
                                           scope.get(gifHttpClientProvider));
});

Json stickerEventContent(const Sticker& sticker, const matrix::EventId& replyTo) {
    // Throws before any content is built, so a sticker that still has no address after resolving
    // never reaches the outbox.
    if (sticker.url.isEmpty()) throw Error("Invalid sticker " + sticker.key() + ": no url");
    Json content =
        Json::object({{"body", sticker.body}, {"url", sticker.url.toString()}, {"info", sticker.info}});
    if (!replyTo.isEmpty()) content.setAt({"m.relates_to", "m.in_reply_to", "event_id"}, replyTo);
    return content;
}

Json gifInlineExtra(const GifItem& gif) {
    return Json::object({{kGifContentKey, Json::object({{"provider", gif.provider},
                                                        {"url", gif.url.toString(QUrl::FullyEncoded)},
                                                        {"link", gif.link().toString(QUrl::FullyEncoded)},
                                                        {"w", gif.width},
                                                        {"h", gif.height}})}});
}

Json gifMessageContent(const GifItem& gif) {
    const QString link = gif.link().toString(QUrl::FullyEncoded);
    // Escaping keeps markup in a title from taking effect. Quotes are turned back because element
    // text needs no escape for them: `"Oh" & no` becomes `"Oh" &amp; no`. A title of spaces only
    // ends up as "GIF".
    QString label = gif.title.trimmed().toHtmlEscaped().replace("&quot;", "\"");
    if (label.isEmpty()) label = "GIF";
    const QString anchor = "<a href=\"" + link.toHtmlEscaped() + "\">" + label + "</a>";
    return Json::object({{"msgtype", "m.text"},
                         {"body", link},
                         {"format", "org.matrix.custom.html"},
                         {"formatted_body", anchor},
                         {kGifContentKey, gifInlineExtra(gif)[kGifContentKey]}});
}

Task<> StickerSender::sendSticker(matrix::Room& room, Sticker sticker, matrix::EventId replyTo) {
    // Stored before the upload, and under the key of the sticker as chosen, so it counts as recent
    // even if sending fails.
    co_await _recents.set(pushRecent(_recents.keys(), sticker.key()));
    const Sticker resolved = co_await _uploads.resolve(room.client(), sticker);
    co_await room.outbox().send(matrix::event_type::kSticker,
                                stickerEventContent(resolved, room.outbox().serverIdOf(replyTo)));
}

Task<> StickerSender::sendGif(matrix::Room& room, GifItem gif, matrix::EventPtr replyTo) {
    // The id is fixed up front so that the fallback can name the failed picture to the outbox.
    const matrix::SendOptions asPicture{.relations = {.inReplyTo = replyTo},
                                        .transactionId = matrix::newTransactionId()};
    // Success leaves through `co_return`. The fallback stands after the handler because C++ allows
    // no `co_await` inside a catch block.
    try {
        matrix::OutgoingFile file{.name = "GIF.gif", .extraContent = gifInlineExtra(gif)};
        file.bytes = co_await downloadGif(_gifHttp, gif.link());
        co_await room.outbox().sendFile(std::move(file), asPicture);
        co_return;
    } catch (const std::exception& error) {
        qCDebug(lcGifs, "Ostrel: GIF upload failed, sending as text (%s)", error.what());
    }
    // The link takes the place of the picture, which would otherwise stay behind as a failed message.
    co_await room.outbox().discard(asPicture.transactionId);
    // Leaves the transaction id unset: a homeserver takes a repeated id for a resend of the same
    // request, so the picture's must not be used again.
    const matrix::SendOptions asLink{.relations = asPicture.relations};
    co_await room.outbox().sendMessage(gifMessageContent(gif), asLink);
}

}  // namespace ostrel
