#pragma once

#include <functional>

#include "base/provider.h"
#include "matrix/media/media.h"

namespace ostrel {

/// Downloads and decrypts the file or the thumbnail of a message of the active account.
using AttachmentBytesLoader =
    std::function<Task<QByteArray>(matrix::EventPtr, matrix::AttachmentPart, matrix::Transfer)>;

extern const Provider<AttachmentBytesLoader> attachmentBytesLoaderProvider;

/// The largest GIF, a picture or a clip, that is fetched and played without a tap.
inline constexpr qint64 kMaxUnaskedGifBytes = 3 * 1024 * 1024;

/// Whether a load failed because the file was longer than the `maxBytes` of its transfer.
bool isTooLarge(const std::exception_ptr& failure);

bool announcesThumbnail(const matrix::Event& event);

}  // namespace ostrel
