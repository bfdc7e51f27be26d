#pragma once

#include <functional>

#include "base/provider.h"
#include "matrix/media/media.h"

namespace ostrel {

/// Downloads and decrypts the file or the thumbnail of a message of the active account.
using AttachmentBytesLoader =
    std::function<Task<QByteArray>(matrix::EventPtr, matrix::AttachmentPart, matrix::Transfer)>;

extern const Provider<AttachmentBytesLoader> attachmentBytesLoaderProvider;

bool announcesThumbnail(const matrix::Event& event);

}  // namespace ostrel
