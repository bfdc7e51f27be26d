#pragma once

#include <optional>

#include <QByteArray>
#include <QSize>
#include <QString>

namespace ostrel::matrix {

struct Picture {
    QByteArray bytes;
    QString mimeType;
    /// As it is shown, turned the way its metadata says.
    QSize size;
};

struct PreparedPicture {
    Picture picture;
    /// Only where it is a saving.
    std::optional<Picture> thumbnail;
};

/// Measures a picture, scales it down to `shrinkTo` pixels on its longer side unless it is animated, and
/// makes its thumbnail. None when it cannot be decoded. Slow, and safe on any thread.
std::optional<PreparedPicture> preparePicture(const QByteArray& bytes, const QString& mimeType,
                                              std::optional<int> shrinkTo);

}  // namespace ostrel::matrix
