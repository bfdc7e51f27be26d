#pragma once

#include <QUrl>

#include "base/json.h"

namespace ostrel::matrix {

/// The address in `text` if it is one of Matrix content, else an empty one. Other schemes are never to be
/// fetched on an event's say-so.
inline QUrl mxcUrl(JsonView text) {
    return text.utf8().starts_with("mxc://") ? QUrl(text.toString()) : QUrl();
}

}  // namespace ostrel::matrix
