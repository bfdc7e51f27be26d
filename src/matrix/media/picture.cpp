/*
 * Decodes a picture once and derives from it the measures, an optional smaller version and a
 * thumbnail. preparePicture() works on its arguments alone and uses scaledDown() for both
 * encodings.
 */
#include "matrix/media/picture.h"

#include <algorithm>

#include <QBuffer>
#include <QImage>
#include <QImageReader>

namespace ostrel::matrix {

namespace {

constexpr int kThumbnailSide = 800;
constexpr int kJpegQuality = 85;

bool exceeds(const QImage& image, int side) {
    return std::max(image.width(), image.height()) > side;
}

std::optional<Picture> scaledDown(const QImage& image, int side, bool asJpeg) {
    // 4000 x 3000 at side 800 becomes 800 x 600. For 5000 x 2 the height would round to 0, which
    // expandedTo() raises to 1.
    const QSize size = image.size().scaled(side, side, Qt::KeepAspectRatio).expandedTo({1, 1});
    QBuffer encoded;
    const bool saved = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                           .save(&encoded, asJpeg ? "JPEG" : "PNG", asJpeg ? kJpegQuality : -1);
    if (!saved) return std::nullopt;
    return Picture{encoded.data(), asJpeg ? QStringLiteral("image/jpeg") : QStringLiteral("image/png"), size};
}

}  // namespace

std::optional<PreparedPicture> preparePicture(const QByteArray& bytes, const QString& mimeType,
                                              std::optional<int> shrinkTo) {
    QBuffer source;
    source.setData(bytes);
    QImageReader reader(&source);
    // Applies the turn from the metadata while reading, so the size and the scaled versions are
    // upright.
    reader.setAutoTransform(true);
    const bool isAnimated = reader.supportsAnimation() && reader.imageCount() > 1;
    const QByteArray format = reader.format();
    const QImage image = reader.read();
    if (image.isNull()) return std::nullopt;

    PreparedPicture prepared{{bytes, mimeType, image.size()}};
    // Scaling would reduce an animation to one frame and an SVG to pixels, so both stay as they
    // are.
    if (shrinkTo && !isAnimated && !format.startsWith("svg") && exceeds(image, *shrinkTo)) {
        // JPEG has no transparency, and a PNG stays a PNG.
        const bool asJpeg = format != "png" && !image.hasAlphaChannel();
        if (auto smaller = scaledDown(image, *shrinkTo, asJpeg)) prepared.picture = std::move(*smaller);
    }
    if (exceeds(image, kThumbnailSide)) {
        auto thumbnail = scaledDown(image, kThumbnailSide, !image.hasAlphaChannel());
        // Compared with the bytes that will be sent, which may already be the smaller version.
        if (thumbnail && thumbnail->bytes.size() < prepared.picture.bytes.size())
            prepared.thumbnail = std::move(thumbnail);
    }
    return prepared;
}

}  // namespace ostrel::matrix
