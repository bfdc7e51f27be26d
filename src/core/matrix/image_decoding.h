#pragma once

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
};

/// Decodes a picture that anybody may have made, upright and with bounded memory: only common bitmap formats,
/// and none that claims an absurd size. It blocks, so call it on a worker. Throws `ImageError`.
QImage decodeImage(const QByteArray& bytes, const DecodeOptions& options = {});

}  // namespace ostrel
