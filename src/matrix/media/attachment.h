#pragma once

#include <optional>

#include <QByteArray>
#include <QUrl>

#include "matrix/event.h"

namespace ostrel::matrix {

enum class AttachmentPart { file, thumbnail };

/// Where the file or the thumbnail of a message lies.
struct Attachment {
    QUrl mxc;
    /// Lower case; empty when the message does not say.
    QString mimeType;
    /// The protocol's "file" object with the key and hashes, if the attachment is encrypted.
    std::optional<Json> encryptedFile;

    /// None when the content of a message or sticker has no such part.
    static std::optional<Attachment> of(JsonView content, AttachmentPart part = AttachmentPart::file);
};

/// A file to send as a message.
struct OutgoingFile {
    QString name;
    QByteArray bytes;
    /// Guessed from the name and the first bytes when empty. It decides the message type.
    QString mimeType;
    /// A still picture with a longer side than this many pixels is scaled down to it.
    std::optional<int> shrinkTo;
    /// Merged into the event's content, over what is derived from the file; "info" is merged key by key.
    Json extraContent;
};

/// The type of a file by its name and first bytes; "application/octet-stream" when nothing fits.
QString guessMimeType(const QString& name, const QByteArray& bytes);

}  // namespace ostrel::matrix
