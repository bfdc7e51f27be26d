#pragma once

namespace ostrel {

/// What came of adding the picture of a message to the user's own stickers.
enum class AddStickerResult { added, alreadyThere, noImage };

}  // namespace ostrel
