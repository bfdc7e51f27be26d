#pragma once

#include <chrono>
#include <memory>

#include <QImage>

#include "base/error.h"

namespace ostrel {

class ImageError : public Error {
public:
    using Error::Error;
};

struct DecodeOptions {
    enum class Fit {
        contain,  ///< All of the picture, within `size`.
        cover,    ///< The middle of the picture, in the shape of `size`.
    };

    /// In device pixels; a side of 0 is free. A picture is never enlarged, except to fill a rounded shape.
    QSize size = {0, 0};
    Fit fit = Fit::contain;
    /// In device pixels. Rounding is part of the picture, so that it needs no shader.
    qreal cornerRadius = 0;

    static DecodeOptions circle(int diameter) { return {{diameter, diameter}, Fit::cover, diameter / 2.0}; }

    bool operator==(const DecodeOptions&) const = default;
};

/// Decodes a picture that anybody may have made, upright and with bounded memory: only common bitmap formats,
/// and none that claims an absurd size. It blocks, so call it on a worker. Throws `ImageError`.
QImage decodeImage(const QByteArray& bytes, const DecodeOptions& options = {});

/// Cuts a decoded picture to the shape, and rounds it, as `options` ask.
QImage shapedImage(QImage image, const DecodeOptions& options);

/// Decodes the frames of a picture that may be animated, like `decodeImage`, one after another and round and
/// round.
class ImageFrames {
public:
    struct Frame {
        QImage image;
        std::chrono::milliseconds delay;  ///< How long it is shown.
        bool isStill = false;             ///< It is the only one.
    };

    ImageFrames(QByteArray bytes, const DecodeOptions& options);
    ~ImageFrames();

    Frame next();

private:
    struct Reader;

    QByteArray _bytes;
    DecodeOptions _options;
    std::unique_ptr<Reader> _reader;
};

}  // namespace ostrel
