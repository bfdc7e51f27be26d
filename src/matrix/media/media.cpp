/*
 * Moves files between the homeserver's content repository, the disk cache and the callers.
 * Downloads and thumbnails go through fetch(), which asks the cache first, then requests the file
 * and stores the bytes as they came; downloadAttachment() adds decryption. upload() checks the
 * size limit, posts the bytes and caches them under their new address. Disk work and decryption
 * run in the background on copies of the cache and the cipher, so those jobs never touch the Media
 * object itself.
 */
#include "matrix/media/media.h"

#include "base/worker.h"
#include "matrix/api/response.h"
#include "matrix/client.h"
#include "matrix/encryption.h"
#include "matrix/media/mxc.h"
#include "matrix/rooms/room.h"
#include "matrix/timeline/outbox.h"

namespace ostrel::matrix {

namespace {

constexpr int kFirstVersionWithAuthenticatedMedia = 11;
constexpr Duration kTidyInterval = 1h;

/// The answer to an upload comes after its last byte, so a slow line needs time in proportion.
Duration uploadTimeout(qint64 size) {
    constexpr Duration kForTheAnswer = 120s;
    constexpr qint64 kSlowestBytesPerSecond = 16 * 1024;
    // A file of 16 MiB gets 120 s + 16777216 / 16384 s = 1144 s.
    return kForTheAnswer + std::chrono::seconds(size / kSlowestBytesPerSecond);
}

Query queryOf(const ThumbnailOptions& options) {
    return {{"width", QString::number(options.width)},
            {"height", QString::number(options.height)},
            {"method", options.method == ThumbnailOptions::Method::crop ? QString("crop") : QString("scale")},
            {"animated", options.animated ? QString("true") : QString("false")}};
}

/// The same failure as a download that passes the limit, for a copy at hand.
void checkBound(qsizetype size, std::optional<qint64> maxBytes) {
    if (maxBytes && size > *maxBytes)
        throw HttpError(HttpError::Kind::tooLarge,
                        QStringLiteral("The file is larger than %1 bytes").arg(*maxBytes));
}

// The original has its bare address as the key, and a thumbnail adds its query values, so
// different sizes of a picture do not share an entry. upload() and downloadAttachment() rely on
// the bare form being the key that download() uses.
QString cacheKey(const QUrl& mxc, const Query& query = {}) {
    QString key = mxc.toString();
    for (const auto& [name, value] : query) key += u' ' + value;
    return key;
}

}  // namespace

// An empty media folder turns the cache off, and then each fetch goes to the server.
Media::Media(Client& client, std::unique_ptr<HttpClient> http)
    : _client(client), _http(std::move(http)), _cache(client.config().mediaFolder) {}

Task<QByteArray> Media::download(QUrl mxc, Transfer transfer) {
    return fetch("download", std::move(mxc), {}, std::move(transfer));
}

Task<QByteArray> Media::thumbnail(QUrl mxc, ThumbnailOptions options) {
    return fetch("thumbnail", std::move(mxc), queryOf(options), {});
}

Task<QByteArray> Media::downloadAttachment(EventPtr event, AttachmentPart part, Transfer transfer) {
    std::optional<Attachment> attachment = Attachment::of(event->content, part);
    if (!attachment) attachment = Attachment::of(event->content);
    // The content of an echo has no address until its upload is done, so the bytes come from the
    // outbox instead.
    if (!attachment) co_return co_await pendingFileOf(event);
    if (!attachment->encryptedFile) co_return co_await download(attachment->mxc, std::move(transfer));

    // Checked before the download, so that nothing is fetched that could not be decrypted
    // afterwards.
    if (!_client.encryption()) throw Error(QStringLiteral("This session cannot decrypt files."));
    // This is ciphertext even when it comes from the cache, since fetch() stores what the server
    // sent. Each call therefore decrypts anew.
    const QByteArray ciphertext = co_await download(attachment->mxc, std::move(transfer));
    co_return co_await runInBackground([cipher = _client.encryption()->attachmentCipher(), cache = _cache,
                                        ciphertext, attachment = *attachment] {
        try {
            return cipher.decrypt(ciphertext, *attachment.encryptedFile);
        } catch (...) {
            cache.remove(cacheKey(attachment.mxc));  // The next try may get an undamaged copy.
            throw;
        }
    });
}

Task<QByteArray> Media::pendingFileOf(EventPtr echo) {
    // A synced event skips the outbox, and so does one whose room is unknown; both end in the
    // error below.
    Room* room = echo->status == SendStatus::synced ? nullptr : _client.room(echo->roomId);
    if (room) {
        if (auto bytes = co_await room->outbox().pendingFile(echo->transactionId())) co_return *bytes;
    }
    throw Error(QStringLiteral("This message has no attachment."));
}

Task<QUrl> Media::downloadUrl(QUrl mxc) {
    const Path path = co_await endpoint("download", mxc);
    co_return _client.api().url(path);
}

Task<QUrl> Media::thumbnailUrl(QUrl mxc, ThumbnailOptions options) {
    const Path path = co_await endpoint("thumbnail", mxc);
    co_return _client.api().url(path, queryOf(options));
}

Task<QUrl> Media::upload(QByteArray bytes, QString name, QString mimeType, Transfer transfer) {
    const std::optional<qint64> limit = co_await uploadLimit();
    // A file of exactly the limit passes. The check comes before the request, so a file that is
    // too big costs no transfer.
    if (limit && bytes.size() > *limit) throw FileTooBigError(bytes.size(), *limit);

    Api& api = _client.api();
    HttpRequest request = api.request("POST", Path("/_matrix/media/v3/upload"),
                                      name.isEmpty() ? Query() : Query{{"filename", name}});
    // simplified() turns line breaks in the given type into spaces, which keeps the header on one
    // line.
    request.headers["Content-Type"] =
        (mimeType.isEmpty() ? guessMimeType(name, bytes) : mimeType.simplified()).toUtf8();
    request.body = bytes;
    request.headTimeout = uploadTimeout(bytes.size());
    request.onUploadProgress = std::move(transfer.onProgress);
    request.abort = std::move(transfer.abort);

    const HttpResponse response = co_await api.send(std::move(request), _http.get());
    const QUrl mxc = mxcUrl(parseResponse(response.body)["content_uri"]);
    // Covers a missing "content_uri" as well as one that is not an mxc address.
    if (mxc.isEmpty())
        throw BadResponseError(QStringLiteral("The homeserver did not say where it keeps the file."));
    // Saves downloading one's own file again. For an encrypted attachment these bytes are the
    // ciphertext, which is what downloadAttachment() expects under this key.
    co_await runInBackground([cache = _cache, mxc, bytes] { cache.write(cacheKey(mxc), bytes); });
    co_return mxc;
}

Task<MediaFile> Media::downloadFile(QUrl mxc) {
    const Path path = co_await endpoint("download", mxc);
    const HttpResponse response =
        co_await _client.api().send(_client.api().request("GET", path), _http.get());
    QString type;
    for (const auto& [name, value] : response.headers.asKeyValueRange()) {
        // HTTP header names ignore case. A value of "text/plain; charset=utf-8" yields
        // "text/plain".
        if (name.compare("content-type", Qt::CaseInsensitive) == 0)
            type = QString::fromLatin1(value.split(';').first()).trimmed();
    }
    co_return MediaFile{response.body, type};
}

Task<std::optional<qint64>> Media::uploadLimit() {
    // The outer optional tells whether the server has answered, the inner one whether it named a
    // limit. So the answer "no limit" is remembered too.
    if (_uploadLimit) co_return *_uploadLimit;
    const bool isAuthenticated = co_await usesAuthenticatedMedia();
    try {
        const Json config = co_await _client.api().get(isAuthenticated ? Path("v1/media/config")
                                                                       : Path("/_matrix/media/v3/config"));
        _uploadLimit = config["m.upload.size"].asInt();
    } catch (const MatrixError&) {
        // A passing failure goes to the caller. A lasting one counts as no limit but is not
        // stored, so the next call asks again.
        if (isTransient(std::current_exception())) throw;
        co_return std::nullopt;
    }
    co_return *_uploadLimit;
}

void Media::tidyCache() {
    const Duration now = _client.clock().elapsed();
    if (_lastTidied && now - *_lastTidied < kTidyInterval) return;
    // Set before the work begins, so that a call made while the pass still runs does not start
    // another.
    _lastTidied = now;
    runInBackground([folder = _cache.folder(), today = _client.clock().now()] {
        // Age goes first, so that the second step measures just what is left.
        deleteOldMediaFiles(folder, today);
        deleteLeastUsedMediaFiles(folder, MediaCache::kMaxTotalSize);
    }).detach();
}

Task<> Media::clear() {
    // The limit belongs to the session's server, and the next session may have another one.
    _uploadLimit.reset();
    return runInBackground([cache = _cache] { cache.clear(); });
}

Task<Path> Media::endpoint(QString action, QUrl mxc) {
    const QString server = mxc.authority();
    // The path starts with a slash, so "/abc" gives the media ID "abc"; authority() keeps a port
    // as part of the server name.
    const QString mediaId = mxc.path().mid(1);
    if (mxc.scheme() != u"mxc" || server.isEmpty() || mediaId.isEmpty()) {
        throw Error(QStringLiteral("This is not the address of a Matrix file."));
    }
    co_return co_await usesAuthenticatedMedia() ? Path("v1/media/{}/{}/{}", action, server, mediaId)
                                                : Path("/_matrix/media/v3/{}/{}/{}", action, server, mediaId);
}

Task<QByteArray> Media::fetch(QString action, QUrl mxc, Query query, Transfer transfer) {
    const QString key = cacheKey(mxc, query);
    if (auto cached = co_await runInBackground([cache = _cache, key] { return cache.read(key); })) {
        checkBound(cached->size(), transfer.maxBytes);
        co_return *cached;
    }

    const Path path = co_await endpoint(action, mxc);
    HttpRequest request = _client.api().request("GET", path, query);
    request.onDownloadProgress = std::move(transfer.onProgress);
    request.abort = std::move(transfer.abort);
    if (transfer.maxBytes) request.maxBodyBytes = *transfer.maxBytes;
    const QByteArray bytes = (co_await _client.api().send(std::move(request), _http.get())).body;
    // Awaited, so that a later request finds the entry. A failed write does not fail the download.
    co_await runInBackground([cache = _cache, key, bytes] { cache.write(key, bytes); });
    co_return bytes;
}

// A server below that version can still announce the authenticated endpoints by the feature flag,
// so either sign is enough.
Task<bool> Media::usesAuthenticatedMedia() {
    const ServerVersions server = co_await _client.api().versions();
    co_return server.isAtLeast(kFirstVersionWithAuthenticatedMedia) ||
        server.unstableFeatures.contains(u"org.matrix.msc3916.stable");
}

}  // namespace ostrel::matrix
