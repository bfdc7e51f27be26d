#pragma once

#include <optional>

#include <QUrl>

#include "base/json.h"

namespace ostrel {

/// The member of a message's content that says where its GIF came from.
inline constexpr const char* kGifContentKey = "agency.vemra.ostrel.gif";

/// Whether `url` names a GIF or WebP file on a media host of one of the GIF services.
bool isGifMediaUrl(const QUrl& url);

/// A GIF that a text message stands for.
struct InlineGif {
    QUrl url;
    std::optional<qint64> w;
    std::optional<qint64> h;

    bool operator==(const InlineGif&) const = default;
};

/// None unless the whole `text` is the address of such a GIF.
std::optional<InlineGif> inlineGifOf(JsonView content, const QString& text);

}  // namespace ostrel
