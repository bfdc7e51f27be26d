/*
 * Builds the sticker screens and the media picker by fetching what their controllers need from the
 * provider scope. The two view functions pair a QML view with a fresh controller at each call;
 * `mediaPicker` returns just the controller, put together from the caller's emoji pane, a sticker
 * tab and a GIF tab.
 */
#include "features/stickers/stickers_views.h"

#include "core/matrix/active_client.h"
#include "core/overlays/overlays.h"
#include "features/stickers/packs/bundled_stickers.h"
#include "features/stickers/packs/sticker_packs.h"
#include "features/stickers/packs/sticker_recents.h"
#include "features/stickers/packs/user_pack.h"
#include "features/stickers/settings/my_stickers_controller.h"
#include "features/stickers/settings/sticker_settings_controller.h"
#include "matrix/rooms/room.h"
#include "views/stickers.h"

namespace ostrel {

View myStickersScreen(ProviderScope& scope) {
    return View(views::stickers::MyStickersScreen,
                std::make_shared<MyStickersController>(activeClient(scope), scope.get(userPackEditorProvider),
                                                       scope.get(overlaysProvider)));
}

View stickerSettingsSection(ProviderScope& scope) {
    return View(views::stickers::StickerSettingsSection,
                std::make_shared<StickerSettingsController>(scope.get(gifPrefsProvider),
                                                            scope.get(overlaysProvider)));
}

std::shared_ptr<MediaPickerController> mediaPicker(ProviderScope& scope, const matrix::Room& room,
                                                   View emojiPane, Task<EmojiFinder> emojiFinder) {
    // The list is built once per call and then moved into the sticker tab. The app's own pack is
    // appended last, so it follows the room's packs and is there even when the room brings none.
    QList<StickerPack> packs = stickerPacksFrom(packSourcesForRoom(room));
    packs.append(ostrelPack());
    const GifTabController::Services gifServices{.gifs = scope.get(gifServicesProvider),
                                                 .prefs = scope.get(gifPrefsProvider),
                                                 .http = scope.get(gifHttpClientProvider),
                                                 .clock = scope.get(clockProvider)};
    // The GIF tab gets the server name from the account's user id, not from the room.
    return std::make_shared<MediaPickerController>(
        std::move(emojiPane),
        std::make_unique<StickerTabController>(room.client(), scope.get(stickerRecentsProvider),
                                               std::move(packs), std::move(emojiFinder)),
        std::make_unique<GifTabController>(gifServices, room.client().userId().serverName()));
}

}  // namespace ostrel
