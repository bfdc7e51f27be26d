/*
 * Decodes picture bytes into images of bounded size, checking format and dimensions before any
 * pixels are decoded. ImageFrames does the work: it prepares a reader, takes frame after frame
 * from it, and passes each to shapedImage for cutting and rounding. When the frames run out it
 * builds a new reader over the same bytes, which makes an animation loop. A single decoded image
 * is simply the first frame of such a run.
 */
#include "core/matrix/image_decoding.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>

namespace ostrel {
namespace {

constexpr qint64 kMaxSourcePixels = 64'000'000;
/// Every graphics driver can hold a texture of this size.
constexpr int kMaxDecodedSide = 4096;
/// Many GIFs state no delay, and count on browsers to make one up.
constexpr std::chrono::milliseconds kShortestFrame(20);
constexpr std::chrono::milliseconds kUsualFrame(100);

/// Vector formats are left out: they can refer to local files, and take any time to draw.
bool isAcceptedFormat(const QByteArray& format) {
    return format == "png" || format == "jpeg" || format == "gif" || format == "webp" || format == "bmp";
}

// A free side has the ratio 1, which never shrinks anything. For 4000 x 3000 and a wish of 400 x
// 400 the ratios are 0.1 and 0.133: contain takes the smaller and gives 400 x 300, cover the
// larger and gives 533 x 400, to be cut later.
QSize decodedSize(QSize source, const DecodeOptions& options) {
    const auto ratio = [](int wanted, int given) { return wanted > 0 ? qreal(wanted) / given : 1.0; };
    const qreal across = ratio(options.size.width(), source.width());
    const qreal down = ratio(options.size.height(), source.height());
    const bool covers = options.fit == DecodeOptions::Fit::cover && !options.size.isEmpty();
    const qreal scale = std::min({covers ? std::max(across, down) : std::min(across, down), 1.0,
                                  qreal(kMaxDecodedSide) / std::max(source.width(), source.height())});
    // A side that rounds to 0 is raised to 1: a strip of 10000 x 1 becomes 4096 x 1.
    return (source * scale).expandedTo({1, 1});
}

// Only the proportions of `shape` count: a 200 x 100 image cut for 400 x 400 gives the middle 100
// x 100.
QImage middleOf(const QImage& image, QSize shape) {
    const QSize size = shape.scaled(image.size(), Qt::KeepAspectRatio).expandedTo({1, 1});
    return image.copy({QPoint(image.width() - size.width(), image.height() - size.height()) / 2, size});
}

// Painting with the image as brush gives smooth corners. The fill is needed because a new QImage
// holds arbitrary pixels.
QImage rounded(const QImage& image, qreal radius) {
    QImage result(image.size(), QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(image);
    painter.drawRoundedRect(result.rect(), radius, radius);
    return result;
}

void prepare(QImageReader& reader, const DecodeOptions& options) {
    reader.setAutoTransform(true);
    if (!isAcceptedFormat(reader.format())) throw ImageError("Not a picture in a known format");

    const QSize stored = reader.size();
    if (stored.isEmpty()) throw ImageError("The picture is damaged");
    // The product is taken in 64 bits, as 50000 x 50000 already overflows an int.
    if (qint64(stored.width()) * stored.height() > kMaxSourcePixels)
        throw ImageError("The picture is too large");

    // The reader scales before it turns the picture upright.
    const bool isTurned = reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
    // Stored as 4000 x 3000 but shown upright as 3000 x 4000, with a wished width of 300, a
    // picture should become 300 x 400, so the reader is told 400 x 300.
    const QSize scaled =
        isTurned ? decodedSize(stored.transposed(), options).transposed() : decodedSize(stored, options);
    if (scaled != stored) reader.setScaledSize(scaled);
}

}  // namespace

QImage decodeImage(const QByteArray& bytes, const DecodeOptions& options) {
    return ImageFrames(bytes, options).next().image;
}

QImage shapedImage(QImage image, const DecodeOptions& options) {
    if (options.fit == DecodeOptions::Fit::cover && !options.size.isEmpty()) {
        image = middleOf(image, options.size);
        // The radius is in device pixels of the final size, so the image must have that size
        // before it is rounded. Without rounding it may stay smaller.
        if (options.cornerRadius > 0)
            image = image.scaled(options.size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    return options.cornerRadius > 0 ? rounded(image, options.cornerRadius) : image;
}

// The buffer is declared first because the reader takes its address, and so it also outlives the
// reader.
struct ImageFrames::Reader {
    QBuffer file;
    QImageReader images{&file, {}};
};

ImageFrames::ImageFrames(QByteArray bytes, const DecodeOptions& options)
    : _bytes(std::move(bytes)), _options(options) {}

ImageFrames::~ImageFrames() = default;

ImageFrames::Frame ImageFrames::next() {
    QImage image = _reader && _reader->images.canRead() ? _reader->images.read() : QImage();
    // The image is null on the first call, after the last frame and at a broken later frame. Each
    // starts over from the first frame, and only a failure there throws.
    if (image.isNull()) {
        _reader = std::make_unique<Reader>();
        // QBuffer accepts data only while closed, and the reader opens it on first use, so this
        // comes before prepare.
        _reader->file.setData(_bytes);
        prepare(_reader->images, _options);
        image = _reader->images.read();
        if (image.isNull()) throw ImageError(_reader->images.errorString());
    }
    const QImageReader& images = _reader->images;
    // A stated 10 ms becomes 100 ms, while 20 ms is kept. Formats that cannot tell their number of
    // images report 0, which counts as still.
    const std::chrono::milliseconds stated(images.nextImageDelay());
    return {.image = shapedImage(image, _options),
            .delay = stated < kShortestFrame ? kUsualFrame : stated,
            .isStill = images.imageCount() <= 1};
}

}  // namespace ostrel
