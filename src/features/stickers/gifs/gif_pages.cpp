/*
 * Turns the JSON answers of three GIF services into one common GifPage. Each parser first checks
 * the answer's outer shape, then walks the results, picks a GIF, a version to play and a small
 * preview, and hands these to itemOf. A rendition with an unacceptable URL or size counts as
 * absent, so both the fallbacks between formats and the skipping of results rest on empty
 * optionals.
 */
#include "features/stickers/gifs/gif_pages.h"

#include <limits>

#include "core/media/gif_links.h"

namespace ostrel {
namespace {

struct Rendition {
    QUrl url;
    int width = 0;
    int height = 0;
};

// The sides are checked as doubles because casting one that does not fit an int is undefined. A
// side of 0 fails, NaN fails both comparisons, and 220.7 becomes 220.
std::optional<Rendition> renditionOf(const QUrl& url, double width, double height) {
    const auto isSide = [](double side) { return side >= 1 && side <= std::numeric_limits<int>::max(); };
    if (!url.isValid() || !isSide(width) || !isSide(height)) return std::nullopt;
    return Rendition{url, static_cast<int>(width), static_cast<int>(height)};
}

std::optional<Rendition> either(const std::optional<Rendition>& first,
                                const std::optional<Rendition>& second) {
    return first ? first : second;
}

/// GIPHY writes some numbers as texts.
std::optional<double> numberOf(JsonView value) {
    bool isInteger = false;
    // The text "480" parses here to 480; whatever does not parse as an integer is left to
    // asDouble.
    const qint64 parsed = value.toString().toLongLong(&isInteger);
    return isInteger ? static_cast<double>(parsed) : value.asDouble();
}

std::optional<Rendition> tenorRendition(JsonView format) {
    const QUrl url(format["url"].toString());
    if (!isGifMediaUrl(url)) return std::nullopt;
    return renditionOf(url, format["dims"].at(0).toDouble(), format["dims"].at(1).toDouble());
}

std::optional<Rendition> giphyRendition(JsonView image, const char* urlMember) {
    const QUrl url(image[urlMember].toString());
    if (!isGifMediaUrl(url)) return std::nullopt;
    return renditionOf(url, numberOf(image["width"]).value_or(0), numberOf(image["height"]).value_or(0));
}

std::optional<Rendition> klipyRendition(JsonView file) {
    const QUrl url(file["url"].toString());
    if (url.scheme() != u"https") return std::nullopt;
    return renditionOf(url, file["width"].toDouble(), file["height"].toDouble());
}

GifItem itemOf(const QString& provider, const QString& title, const Rendition& played,
               const std::optional<Rendition>& gif, const std::optional<Rendition>& preview) {
    // The size is that of the version played, not of the GIF. With no preview the played version
    // is shown instead, and a missing GIF leaves gifUrl empty, so that link() returns the played
    // URL.
    return {.provider = provider,
            .title = title,
            .previewUrl = preview.value_or(played).url,
            .url = played.url,
            .gifUrl = gif ? gif->url : QUrl(),
            .width = played.width,
            .height = played.height};
}

}  // namespace

GifPage parseTenorPage(JsonView answer) {
    if (!answer["results"].isArray()) return {};
    GifPage page{.hasMore = !answer["next"].toString().isEmpty()};
    for (const JsonView result : answer["results"].elements()) {
        const JsonView formats = result["media_formats"];
        const auto gif = tenorRendition(formats["gif"]);
        // The GIF is required, since it also stands in for a missing WebP.
        if (!gif) continue;
        const QString title = result["content_description"].toString(result["title"].toString());
        page.items.append(itemOf("tenor", title, tenorRendition(formats["webp"]).value_or(*gif), gif,
                                 tenorRendition(formats["tinywebp"])));
    }
    return page;
}

GifPage parseGiphyPage(JsonView answer) {
    if (!answer["data"].isArray()) return {};
    const auto offset = numberOf(answer["pagination"]["offset"]);
    const auto count = numberOf(answer["pagination"]["count"]);
    const auto total = numberOf(answer["pagination"]["total_count"]);
    // All three numbers must be there. Offset 24 and count 24 of 60 give 48 < 60, so there is
    // more; offset 48 and count 12 give 60 < 60, the end.
    GifPage page{.hasMore = offset && count && total && *offset + *count < *total};
    for (const JsonView result : answer["data"].elements()) {
        const JsonView images = result["images"];
        const auto gif =
            either(giphyRendition(images["downsized"], "url"), giphyRendition(images["fixed_height"], "url"));
        if (!gif) continue;
        const Rendition played = giphyRendition(images["fixed_height"], "webp").value_or(*gif);
        const auto preview = either(giphyRendition(images["fixed_width_downsampled"], "webp"),
                                    giphyRendition(images["preview_webp"], "url"));
        page.items.append(itemOf("giphy", result["title"].toString(), played, gif, preview));
    }
    return page;
}

GifPage parseKlipyPage(JsonView answer) {
    if (!answer["result"].toBool()) return {};
    GifPage page{.hasMore = answer["data"]["has_next"].toBool()};
    for (const JsonView result : answer["data"]["data"].elements()) {
        const JsonView file = result["file"];
        const auto gif = klipyRendition(file["md"]["gif"]);
        // Unlike in the other two parsers, a result without a GIF is kept as long as it has a WebP
        // to play.
        const auto played = either(klipyRendition(file["md"]["webp"]), gif);
        if (!played) continue;
        const auto preview = either(klipyRendition(file["sm"]["webp"]), klipyRendition(file["sm"]["gif"]));
        page.items.append(itemOf("klipy", result["title"].toString(), *played, gif, preview));
    }
    return page;
}

}  // namespace ostrel
