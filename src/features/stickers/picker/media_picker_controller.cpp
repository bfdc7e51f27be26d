/*
 * Joins the emoji, sticker and GIF tabs in one overlay that closes on a choice. A sticker or GIF
 * is stored before `close` is called, so it is already there when the sheet goes away; an emoji
 * stays with its pane's controller.
 */
#include "features/stickers/picker/media_picker_controller.h"

namespace ostrel {

MediaPickerController::MediaPickerController(View emojiPane, std::unique_ptr<StickerTabController> stickers,
                                             std::unique_ptr<GifTabController> gifs)
    : _emojiPane(std::move(emojiPane)), _stickers(std::move(stickers)), _gifs(std::move(gifs)) {
    connect(qobject_cast<OverlayController*>(_emojiPane.controller()), &OverlayController::closeRequested,
            this, &OverlayController::close);
    connect(_stickers.get(), &StickerTabController::chosen, this, [this](const Sticker& sticker) {
        _sticker = sticker;
        close();
    });
    connect(_gifs.get(), &GifTabController::chosen, this, [this](const GifItem& gif) {
        _gif = gif;
        close();
    });
}

}  // namespace ostrel
