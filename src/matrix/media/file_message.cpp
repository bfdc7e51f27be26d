/*
 * Builds the content of a file message and completes it by uploading the file.
 * fileMessageContent() gives the part that is known at once; uploadFileMessage() takes that
 * content, prepares pictures, uploads the file and then its thumbnail, and adds the addresses and
 * measures. uploadPart() serves both uploads and encrypts where the room asks for it.
 */
#include "matrix/media/file_message.h"

#include "base/worker.h"
#include "matrix/client.h"
#include "matrix/encryption.h"
#include "matrix/media/picture.h"
#include "matrix/rooms/room.h"
#include "matrix/timeline/outbox.h"

namespace ostrel::matrix {

namespace {

// The comparison is case-sensitive, so the type must be in lower case. An empty type or one such
// as "application/pdf" gives a plain file.
QString messageTypeOf(const QString& mimeType) {
    if (mimeType.startsWith(u"image/")) return message_type::kImage;
    if (mimeType.startsWith(u"video/")) return message_type::kVideo;
    if (mimeType.startsWith(u"audio/")) return message_type::kAudio;
    return message_type::kFile;
}

// Overwrites these four keys and leaves the others in `info` as they are.
Json withMeasures(Json info, const Picture& picture) {
    info.set("mimetype", picture.mimeType).set("size", picture.bytes.size());
    info.set("w", picture.size.width()).set("h", picture.size.height());
    return info;
}

/// Where an uploaded file lies: an address, or an encrypted file's object.
Task<Json> uploadPart(Room& room, OutgoingFile file, std::function<void(UploadStage)> onStage,
                      Transfer transfer) {
    Media& media = room.client().media();
    if (!room.isEncrypted()) {
        onStage(UploadStage::uploading);
        co_return (co_await media.upload(file.bytes, file.name, file.mimeType, std::move(transfer)))
            .toString();
    }
    onStage(UploadStage::encrypting);
    // The description holds what a receiver needs to decrypt. It gets its "url" after the upload,
    // since the server assigns the address.
    auto [ciphertext, description] =
        co_await runInBackground([cipher = requireEncryption(room).attachmentCipher(), bytes = file.bytes] {
            return cipher.encrypt(bytes);
        });

    // The server learns neither the name nor the type.
    onStage(UploadStage::uploading);
    const QUrl mxc = co_await media.upload(ciphertext, {}, "application/octet-stream", std::move(transfer));
    co_return description.set("url", mxc.toString());
}

}  // namespace

Json fileMessageContent(const OutgoingFile& file) {
    Json content =
        Json::object({{"msgtype", messageTypeOf(file.mimeType)},
                      {"body", file.name},
                      {"filename", file.name},
                      {"info", Json::object({{"mimetype", file.mimeType}, {"size", file.bytes.size()}})}});
    // "info" is left out here because setting it whole would discard the derived type and size.
    // With an extra "info" of {"duration": 3000}, the result has "mimetype", "size" and
    // "duration".
    for (const auto& [key, value] : file.extraContent.view().members()) {
        if (key != u"info") content.set(key, value);
    }
    for (const auto& [key, value] : file.extraContent["info"].members()) content.setAt({"info", key}, value);
    return content;
}

Task<Json> uploadFileMessage(Room& room, OutgoingFile file, Json content,
                             std::function<void(UploadStage)> onStage, Transfer transfer) {
    std::optional<Picture> thumbnail;
    // The type comes from the content, so an "msgtype" in `extraContent` decides whether the file
    // is treated as a picture.
    if (content["msgtype"].toString() == message_type::kImage) {
        auto prepared = co_await runInBackground(
            [file] { return preparePicture(file.bytes, file.mimeType, file.shrinkTo); });
        // A picture that cannot be decoded is sent unchanged, without width, height or thumbnail.
        if (prepared) {
            // The picture may have been scaled or encoded anew, so its measures replace those that
            // fileMessageContent() took from the original.
            content.set("info", withMeasures(content["info"], prepared->picture));
            file.bytes = std::move(prepared->picture.bytes);
            file.mimeType = prepared->picture.mimeType;
            thumbnail = std::move(prepared->thumbnail);
        }
    }

    // `transfer` is copied, not moved, because the thumbnail's upload below still needs its stop
    // token.
    const Json place = co_await uploadPart(room, std::move(file), onStage, transfer);
    // The form of the result picks the key: an object for an encrypted file, a string for a plain
    // address. Each upload looks at the room by itself, so this does not ask the room again.
    content.set(place.view().isObject() ? "file" : "url", place);
    if (thumbnail) {
        // The thumbnail reports neither stage nor progress, so the caller sees one upload, but
        // aborting stops this one too.
        const Json thumbnailPlace =
            co_await uploadPart(room, {.bytes = thumbnail->bytes, .mimeType = thumbnail->mimeType},
                                [](UploadStage) {}, {.abort = transfer.abort});
        content.setAt({"info", thumbnailPlace.view().isObject() ? "thumbnail_file" : "thumbnail_url"},
                      thumbnailPlace);
        content.setAt({"info", "thumbnail_info"}, withMeasures({}, *thumbnail));
    }
    co_return content;
}

}  // namespace ostrel::matrix
