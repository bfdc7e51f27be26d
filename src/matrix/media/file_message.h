#pragma once

#include <functional>

#include "matrix/media/media.h"

namespace ostrel::matrix {

class Room;

/// The content of the message for `file` as far as it is known before the upload. `file` has its MIME type.
Json fileMessageContent(const OutgoingFile& file);

/// Uploads `file` for `room` and completes its `content` with where it lies and what it measures.
Task<Json> uploadFileMessage(Room& room, OutgoingFile file, Json content,
                             std::function<void(UploadStage)> onStage, Transfer transfer);

}  // namespace ostrel::matrix
