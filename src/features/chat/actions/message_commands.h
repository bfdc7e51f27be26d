#pragma once

#include <functional>

#include "base/task.h"
#include "core/media/add_sticker_result.h"
#include "matrix/event.h"
#include "matrix/forward.h"

// The message actions that take a while. Each asks what it has to, and tells its outcome in a snack. None
// belongs to the chat screen, so each ends, and is reported, even when the user has moved on.

namespace ostrel {

class AttachmentFiles;
class Overlays;

using StickerAdder = std::function<Task<AddStickerResult>(matrix::EventPtr)>;

enum class Pinning { pin, unpin };

Task<> forwardMessage(Overlays& overlays, matrix::Client& client, matrix::EventPtr event);
Task<> saveMessage(Overlays& overlays, AttachmentFiles& files, matrix::EventPtr event);
Task<> pinMessage(Overlays& overlays, matrix::Room& room, matrix::EventId id, Pinning pinning);
Task<> reportMessage(Overlays& overlays, matrix::Room& room, matrix::EventId id);
Task<> deleteMessage(Overlays& overlays, matrix::Room& room, matrix::EventPtr event, QString reason);
Task<> addMessageToStickers(Overlays& overlays, StickerAdder add, matrix::EventPtr event);

/// Redacts an event; one that the server does not have yet is taken out of the outbox instead.
Task<> takeBack(matrix::Room& room, const matrix::Event& event, const QString& reason = {});

}  // namespace ostrel
