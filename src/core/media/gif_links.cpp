/*
 * Decides whether a text message is nothing but the address of a GIF, and which file to show for
 * it. The message's own metadata is believed only when its file passes the same host check as a
 * bare address.
 */
#include "core/media/gif_links.h"

#include <QRegularExpression>

#include "base/deployment.h"

namespace ostrel {
namespace {

bool isMediaHost(const QString& host) {
    static const QRegularExpression kNumberedMedia(QStringLiteral(R"(\Amedia[0-9]*\.(.+)\z)"));
    const QString domain = kNumberedMedia.match(host).captured(1);
    // Without a match the capture is empty, and must not equal a domain that is configured as
    // empty.
    const bool isNumbered = !domain.isEmpty() && (domain == deployment::giphyMediaDomain ||
                                                  domain == deployment::tenorMediaDomain);
    return isNumbered || host == deployment::klipyMediaHost ||
           (!deployment::klipyDomain.isEmpty() && host.endsWith(u'.' + deployment::klipyDomain));
}

std::optional<qint64> sideOf(JsonView value) {
    // A side below 1 counts as unknown.
    return value.toInt() >= 1 ? value.asInt() : std::nullopt;
}

}  // namespace

bool isGifMediaUrl(const QUrl& url) {
    const QString path = url.path().toLower();
    return url.scheme() == u"https" && (path.endsWith(u".gif") || path.endsWith(u".webp")) &&
           !url.host().isEmpty() && isMediaHost(url.host());
}

std::optional<InlineGif> inlineGifOf(JsonView content, const QString& text) {
    const QString address = text.trimmed();
    if (address.isEmpty() || std::ranges::any_of(address, [](QChar c) { return c.isSpace(); }))
        return std::nullopt;

    const JsonView gif = content[kGifContentKey];
    const QUrl rendition(gif["url"].toString());
    // The text may be a page link while the metadata names the file; then the file is shown, with
    // its size. Otherwise the text itself must be a media address, and no size is known.
    if (isGifMediaUrl(rendition) && (address == gif["url"].toString() || address == gif["link"].toString())) {
        return InlineGif{rendition, sideOf(gif["w"]), sideOf(gif["h"])};
    }
    const QUrl url(address);
    return isGifMediaUrl(url) ? std::optional(InlineGif{url}) : std::nullopt;
}

}  // namespace ostrel
