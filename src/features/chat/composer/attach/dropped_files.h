#pragma once

#include <QUrl>

#include "base/task.h"
#include "features/chat/composer/attach/picked.h"

namespace ostrel {

using DroppedFile = PickedAttachment;

/// Those of `items` that are regular files, readable and not empty, in their order.
Task<QList<DroppedFile>> readDroppedFiles(QList<QUrl> items);

}  // namespace ostrel
