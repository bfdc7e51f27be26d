/*
 * Lists the stickers of the user's own pack and lets them be renamed or removed. `shownContent`
 * decides what is on screen: the local copy in `_content` if there is one, else the synced pack.
 * Edits go through `save`, which shows the expected result first and then what the editor wrote.
 */
#include "features/stickers/settings/my_stickers_controller.h"

#include "core/l10n/common_strings.h"
#include "core/overlays/overlays.h"
#include "features/stickers/packs/sticker_packs.h"
#include "features/stickers/packs/user_pack.h"
#include "features/stickers/sticker_strings.h"
#include "matrix/client.h"

namespace ostrel {

MyStickersController::MyStickersController(matrix::Client& client, UserPackEditor& editor, Overlays& overlays)
    : _client(client), _editor(editor), _overlays(overlays) {
    load();
}

QVariantList MyStickersController::stickers() const {
    QVariantList stickers;
    for (const StickerPack& pack : stickerPacksFrom({{.content = shownContent(), .id = kUserPackType}}))
        for (const Sticker& sticker : pack.stickers) stickers.append(QVariant::fromValue(sticker));
    return stickers;
}

PictureLoad* MyStickersController::thumbOf(const Sticker& sticker, int sidePx) {
    return loadStickerThumb(_client, sticker, sidePx);
}

Detached MyStickersController::rename(Sticker sticker) {
    const TextPromptOptions prompt{.title = StickerStrings().renameSticker(),
                                   .initialValue = sticker.body,
                                   .confirmLabel = CommonStrings().save()};
    const auto name = co_await _overlays.showTextPromptDialog(prompt);
    // A dismissed prompt or an unchanged name ends here, without a request to the server.
    if (!name || *name == sticker.body) co_return;
    save([sticker, name](const Json& pack) { return userPackRenamed(pack, sticker.shortcode, *name); });
}

Detached MyStickersController::remove(Sticker sticker) {
    const ConfirmOptions question{.title = StickerStrings().removeSticker(),
                                  .message = StickerStrings().removeStickerMessage(),
                                  .confirmLabel = CommonStrings().remove(),
                                  .destructive = true};
    const bool isConfirmed = co_await _overlays.showConfirmDialog(question);
    if (isConfirmed) save([sticker](const Json& pack) { return userPackWithout(pack, sticker.shortcode); });
}

Detached MyStickersController::load() {
    try {
        const Json content = co_await fetchUserPack(_client);
        // An edit made during the fetch has already set `_content`, and the fetched pack may be
        // older than that edit.
        if (!_content) show(content);
    } catch (const std::exception&) {
        // The synced copy stays on screen.
    }
}

Detached MyStickersController::save(std::function<Json(const Json&)> change) {
    // This may be none, and then a failure leads back to the live synced copy instead of a
    // snapshot of it.
    const std::optional<Json> before = _content;
    // The change runs twice, here on the pack on screen and later in the editor on the server's
    // copy, so it must not depend on having run before.
    show(change(shownContent()));
    try {
        show(co_await _editor.updateUserPack(_client, change));
    } catch (const std::exception&) {
        show(before);
        _overlays.showErrorSnack(std::current_exception());
    }
}

void MyStickersController::show(std::optional<Json> content) {
    const Json before = shownContent();
    _content = std::move(content);
    // Comparing what is shown, not `_content` itself, avoids a needless signal, for example when
    // the server's result equals the one already on screen.
    if (shownContent() != before) emit changed();
}

Json MyStickersController::shownContent() const {
    return _content ? *_content : userPackContent(_client);
}

}  // namespace ostrel
