/*
 * Finds the media address, type and encryption data in an event's content, and guesses types for
 * files that come without one. Attachment::of() reads the encrypted and the plain form alike.
 */
#include "matrix/media/attachment.h"

#include <QMimeDatabase>

#include "matrix/media/mxc.h"

namespace ostrel::matrix {

std::optional<Attachment> Attachment::of(JsonView content, AttachmentPart part) {
    const JsonView info = content["info"];
    const bool isThumbnail = part == AttachmentPart::thumbnail;
    // An object here means the encrypted form, whose own "url" then wins over the plain one beside
    // it.
    const JsonView file = isThumbnail ? info["thumbnail_file"] : content["file"];
    const JsonView plainUrl = isThumbnail ? info["thumbnail_url"] : content["url"];
    const JsonView mimeType = (isThumbnail ? info["thumbnail_info"] : info)["mimetype"];

    Attachment attachment{.mxc = mxcUrl(file.isObject() ? file["url"] : plainUrl),
                          .mimeType = mimeType.toString(file["mimetype"].toString()).toLower()};
    // Also reached for an address with another scheme, which mxcUrl() turns into an empty one.
    if (attachment.mxc.isEmpty()) return std::nullopt;
    if (file.isObject()) attachment.encryptedFile = file;
    return attachment;
}

QString guessMimeType(const QString& name, const QByteArray& bytes) {
    constexpr qsizetype kSniffedBytes = 4096;
    return QMimeDatabase().mimeTypeForFileNameAndData(name, bytes.left(kSniffedBytes)).name();
}

}  // namespace ostrel::matrix
