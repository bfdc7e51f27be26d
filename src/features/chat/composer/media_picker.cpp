/*
 * Opens one sheet for emoji, stickers and GIFs. A sticker or GIF is sent from here once the sheet
 * has closed, while an emoji is handed back to the caller. The emoji pane's controller is shared
 * between the sheet and the waiting task, which reads the choice from it afterwards. Without a
 * room there is nowhere to send to, so the plain emoji sheet opens instead.
 */
#include "features/chat/composer/media_picker.h"

#include "core/overlays/overlays.h"
#include "features/chat/base/chat_controller.h"
#include "features/chat/composer/composer_views.h"
#include "features/chat/composer/emoji/emoji_picker.h"
#include "features/stickers/sticker_sender.h"
#include "features/stickers/stickers_views.h"
#include "matrix/rooms/room.h"
#include "views/chat/composer.h"
#include "views/stickers.h"

namespace ostrel {
namespace {

Task<EmojiFinder> loadEmojiFinder(EmojiLibrary& library) {
    const EmojiIndex index = co_await library.loadEmojiIndex();
    // The finder owns a copy of the index, so it can be called after this coroutine has ended.
    co_return [index](const QString& query) {
        QStringList found;
        for (const EmojiRecord& emoji : searchEmojiIndex(query, index)) found.append(emoji.text);
        return found;
    };
}

/// Takes over the reply that the composer was set to. An edit in progress stays as it is.
matrix::EventId takeReply(ChatController& chat) {
    // Returns before the intent is cleared, which would end the edit; the sticker or GIF then goes
    // out without a reply.
    if (!chat.editEventId().isEmpty()) return {};
    const matrix::EventId replyTo = chat.replyToEventId();
    chat.clearComposerIntent();
    return replyTo;
}

/// Shows the sheet, and sends the sticker or GIF that is chosen in it.
Task<> pickAndSend(ChatController& chat, Overlays& overlays, StickerSender& sender,
                   std::shared_ptr<MediaPickerController> picker) {
    // The chat, the overlays and the sender are held by reference across this wait, so they must
    // outlive the sheet. The picker is shared, which keeps the two choices below valid.
    co_await overlays.showOstrelSheet(View(views::stickers::MediaPickerSheet, picker));
    const std::optional<Sticker>& sticker = picker->chosenSticker();
    const std::optional<GifItem>& gif = picker->chosenGif();
    // Asked for only now, since the room may have gone while the sheet was open.
    matrix::Room* room = chat.room();
    if (!room || (!sticker && !gif)) co_return;

    // Taken only once something is to be sent, so dismissing the sheet or choosing an emoji leaves
    // the reply set.
    const matrix::EventId replyTo = takeReply(chat);
    chat.showNewest(JumpToNewest::always);
    // Not awaited, so the caller gets its result without waiting for the sending to finish.
    overlays
        .runWithFeedback(&chat, sticker ? sender.sendSticker(*room, *sticker, replyTo)
                                        : sender.sendGif(*room, *gif, chat.eventById(replyTo)))
        .detach();
}

Task<std::optional<QString>> emojiChosenBy(Task<> picking, std::shared_ptr<EmojiPickerController> pane) {
    co_await picking;
    co_return pane->chosen();
}

}  // namespace

Task<std::optional<QString>> openMediaPicker(ProviderScope& scope, ChatController& chat) {
    // Checked before `*chat.room()` is used below.
    if (!chat.room()) return showEmojiSheet(scope);
    EmojiLibrary& library = scope.get(emojiLibraryProvider);
    const auto pane = std::make_shared<EmojiPickerController>(library);
    const auto picker = mediaPicker(scope, *chat.room(), View(views::chat::composer::EmojiPickerPane, pane),
                                    loadEmojiFinder(library));
    return emojiChosenBy(
        pickAndSend(chat, scope.get(overlaysProvider), scope.get(stickerSenderProvider), picker), pane);
}

}  // namespace ostrel
