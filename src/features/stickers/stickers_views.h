#pragma once

#include "features/stickers/picker/media_picker_controller.h"
#include "matrix/forward.h"

namespace ostrel {

View myStickersScreen(ProviderScope& scope);
View stickerSettingsSection(ProviderScope& scope);

/// The controller of "Stickers/MediaPickerSheet". The emoji are the caller's.
std::shared_ptr<MediaPickerController> mediaPicker(ProviderScope& scope, const matrix::Room& room,
                                                   View emojiPane, Task<EmojiFinder> emojiFinder);

}  // namespace ostrel
