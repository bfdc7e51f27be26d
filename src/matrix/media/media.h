#pragma once

#include <memory>
#include <optional>
#include <stop_token>

#include <QObject>
#include <QUrl>

#include "base/http_client.h"
#include "matrix/api/api.h"
#include "matrix/media/attachment.h"
#include "matrix/media/media_cache.h"

namespace ostrel::matrix {

class Client;

struct ThumbnailOptions {
    enum class Method { crop, scale };

    int width = 96;
    int height = 96;
    Method method = Method::crop;
    bool animated = false;
};

/// A file as the server sent it.
struct MediaFile {
    QByteArray bytes;
    /// The "Content-Type" without its parameters; empty when the server named none.
    QString contentType;
};

/// `onProgress` may be called after the caller is gone, so it guards what it captures.
struct Transfer {
    HttpProgress onProgress;
    std::stop_token abort;
    /// A longer download fails as `HttpError::Kind::tooLarge`, also one that the cache holds. None leaves the
    /// HTTP client's own bound.
    std::optional<qint64> maxBytes;
};

/// The homeserver's content repository, behind a disk cache and over a connection of its own.
class Media : public QObject {
public:
    Media(Client& client, std::unique_ptr<HttpClient> http);

    Task<QByteArray> download(QUrl mxc, Transfer transfer = {});
    /// The original file with the type that the server gives it, fetched anew, as for saving it.
    Task<MediaFile> downloadFile(QUrl mxc);
    /// A thumbnail that the server makes of an unencrypted picture.
    Task<QByteArray> thumbnail(QUrl mxc, ThumbnailOptions options);
    /// The file or thumbnail of a message or sticker, decrypted; also of a local echo. Where the message has
    /// no thumbnail, the file stands in for it.
    Task<QByteArray> downloadAttachment(EventPtr event, AttachmentPart part = AttachmentPart::file,
                                        Transfer transfer = {});

    /// For whoever fetches by itself, with the bearer token: the authenticated endpoints where the server has
    /// them.
    Task<QUrl> downloadUrl(QUrl mxc);
    Task<QUrl> thumbnailUrl(QUrl mxc, ThumbnailOptions options);

    /// Uploads as it is and yields the mxc address; an empty `mimeType` is guessed. Fails with
    /// `FileTooBigError`.
    Task<QUrl> upload(QByteArray bytes, QString name, QString mimeType = {}, Transfer transfer = {});
    /// In bytes; none when the server names no limit.
    Task<std::optional<qint64>> uploadLimit();

    /// Removes old files from the cache, and then the least used while it holds more than
    /// `MediaCache::kMaxTotalSize`, in the background; does nothing if that was done within the hour.
    void tidyCache();
    /// Forgets what belongs to the session that has ended.
    Task<> clear();

private:
    Task<Path> endpoint(QString action, QUrl mxc);
    Task<QByteArray> fetch(QString action, QUrl mxc, Query query, Transfer transfer);
    Task<QByteArray> pendingFileOf(EventPtr echo);
    Task<bool> usesAuthenticatedMedia();

    Client& _client;
    std::unique_ptr<HttpClient> _http;
    MediaCache _cache;
    std::optional<std::optional<qint64>> _uploadLimit;
    std::optional<Duration> _lastTidied;
};

}  // namespace ostrel::matrix
