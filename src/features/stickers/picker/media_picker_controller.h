#pragma once

#include "core/overlays/overlay_controller.h"
#include "core/view/view.h"
#include "features/stickers/picker/gif_tab_controller.h"
#include "features/stickers/picker/sticker_tab_controller.h"

namespace ostrel {

/// The sheet with the tabs for emoji, stickers and GIFs. It closes once something is chosen in any of them.
class MediaPickerController : public ostrel::OverlayController {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(ostrel::View emojiPane MEMBER _emojiPane CONSTANT FINAL)
    Q_PROPERTY(ostrel::StickerTabController* stickers READ stickers CONSTANT FINAL)
    Q_PROPERTY(ostrel::GifTabController* gifs READ gifs CONSTANT FINAL)

public:
    /// The controller of `emojiPane` is an `OverlayController` that keeps its own result.
    MediaPickerController(View emojiPane, std::unique_ptr<StickerTabController> stickers,
                          std::unique_ptr<GifTabController> gifs);

    StickerTabController* stickers() const { return _stickers.get(); }
    GifTabController* gifs() const { return _gifs.get(); }

    const std::optional<Sticker>& chosenSticker() const { return _sticker; }
    const std::optional<GifItem>& chosenGif() const { return _gif; }

private:
    View _emojiPane;
    std::unique_ptr<StickerTabController> _stickers;
    std::unique_ptr<GifTabController> _gifs;
    std::optional<Sticker> _sticker;
    std::optional<GifItem> _gif;
};

}  // namespace ostrel
