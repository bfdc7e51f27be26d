/*
 * Downloads a package into a .part file, going on from what an earlier attempt left, and renames
 * it to .apk once length and SHA-256 match the manifest. download() removes other builds, opens a
 * Transfer, lets fetch() run the request if the file is not complete and ends with keepAs(). The
 * Transfer is shared by the coroutine and the request's callbacks, and it keeps the file position
 * and the digest in step, as the checks rest on both.
 */
#include "core/update/apk_downloader.h"

#include <QCryptographicHash>
#include <QDir>
#include <QRegularExpression>

#include "base/files.h"
#include "base/http_client.h"
#include "base/worker.h"
#include "core/update/update_controller.h"
#include "platform/standard_folders.h"

namespace ostrel {
namespace {

using Failure = ApkUpdateFailure;

constexpr Duration kRequestTimeout = 30s;
constexpr Duration kIdleTimeout = 60s;

/// The server will not go on from where the partial file ends.
struct ResumeRefused : std::exception {};

ApkUpdateException writeFailure(const QFile& file) {
    return file.error() == QFileDevice::ResourceError
               ? ApkUpdateException(Failure::noSpace, "No space left on the device: " + file.errorString())
               : ApkUpdateException(Failure::storage, "Could not write the update: " + file.errorString());
}

}  // namespace

/// The partial file, with the digest of what it holds.
class ApkDownloader::Transfer {
public:
    Transfer(const QString& path, ReleaseDownload entry, ProgressCallback onProgress)
        : _file(path),
          _size(*entry.size),
          _sha256(entry.sha256->toLower().toLatin1()),
          _onProgress(std::move(onProgress)) {}

    /// Blocks while it reads what an earlier attempt left.
    void open() {
        // ReadWrite creates a missing file and keeps the bytes of an existing one. Unbuffered lets
        // a full disk show at the write that hits it.
        if (!_file.open(QIODevice::ReadWrite | QIODevice::Unbuffered)) throw writeFailure(_file);
        // Hashing the old bytes also moves the position to their end, which is both the count of
        // received bytes and the place where append() goes on. A file longer than the announced
        // size is started over.
        if (_file.size() > _size || !_digest.addData(&_file)) restart();
    }

    qint64 received() const { return _file.pos(); }
    qint64 size() const { return _size; }
    void report(ApkDownloadStep step) const { _onProgress({step, received(), _size}); }
    // toHex() gives lower-case digits, which is why the constructor lowers the manifest's
    // checksum.
    bool matches() const { return received() == _size && _digest.result().toHex() == _sha256; }

    void restart() {
        // Digest and file are emptied together, since a digest that still covered dropped bytes
        // would not match.
        _digest.reset();
        if (!_file.resize(0) || !_file.seek(0)) throw writeFailure(_file);
    }

    void acceptHead(const HttpResponse& head) {
        const auto range = parseContentRange(QString::fromLatin1(head.headers["content-range"]));
        std::optional<qint64> total;
        if (head.status == 200) {
            // A 200 carries the whole file even when a range was asked for, so the old bytes have
            // to go before the body arrives.
            restart();
            if (head.headers.contains("content-length")) total = head.headers["content-length"].toLongLong();
        } else if (received() > 0 && head.status == 206 && range && range->firstByte == received()) {
            total = range->total;
        } else if (received() > 0 && (head.status == 206 || head.status == 416)) {
            throw ResumeRefused();
        } else {
            // With nothing received no range was sent, so a 206 or 416 ends here as a failure
            // rather than in another ResumeRefused, which would keep fetch() looping.
            throw ApkUpdateException(Failure::http, u"Download failed (HTTP %1)."_qs.arg(head.status),
                                     {head.status});
        }
        if (total && *total != _size) {
            reject(u"The server offers %1 bytes, version.json announces %2."_qs.arg(*total).arg(_size));
        }
        report(ApkDownloadStep::downloading);
    }

    void append(const QByteArray& piece) {
        // Checked before the write, so a server that sends too much cannot grow the file past the
        // announced size.
        if (received() + piece.size() > _size) reject();
        if (_file.write(piece) != piece.size()) throw writeFailure(_file);
        _digest.addData(piece);
        report(ApkDownloadStep::downloading);
    }

    void keepAs(const QString& path) {
        if (!matches()) reject();
        // QFile::rename() does not overwrite. The call of finished() in download() has already
        // removed a package of the wrong size from this path.
        if (!_file.rename(path)) throw writeFailure(_file);
    }

private:
    [[noreturn]] void reject(const QString& why = "The download does not match the published checksum.") {
        // Going on from wrong bytes would fail the checksum again, so the partial file is not kept
        // for the next attempt.
        _file.remove();
        throw ApkUpdateException(Failure::checksum, why);
    }

    QFile _file;
    qint64 _size;
    QByteArray _sha256;
    ProgressCallback _onProgress;
    QCryptographicHash _digest{QCryptographicHash::Sha256};
};

const Provider<ApkDownloader> apkDownloaderProvider([](ProviderScope& scope) {
    return std::make_unique<ApkDownloader>(scope.get(standardFoldersProvider).cache + "/updates",
                                           scope.get(updateHttpClientProvider));
});

std::optional<ReleaseDownload> inAppApkDownload(const ReleaseInfo& release) {
    static const QRegularExpression kSha256(R"(\A[0-9a-fA-F]{64}\z)");
    const ReleaseDownload entry = release.downloads.value("android");
    // An empty optional is not greater than 0, so this also turns down an entry without a size.
    const bool complete = entry.url.startsWith(u"https://") && entry.size > 0 && entry.sha256 &&
                          kSha256.match(*entry.sha256).hasMatch();
    return complete ? std::optional(entry) : std::nullopt;
}

qint64 apkUpdateSpaceNeeded(qint64 received, qint64 size) {
    // With 30 of 100 bytes received this is 100 + 70 = 170, with none 200 and with all 100. The
    // clamp keeps a partial file that is too long from pushing the result below size.
    return size + std::clamp<qint64>(size - received, 0, size);
}

std::optional<ContentRange> parseContentRange(const QString& header) {
    static const QRegularExpression kRange(R"(\A\s*bytes\s+(\d+)-\d+/(?:(\d+)|\*)\s*\z)");
    const auto match = kRange.match(header);
    if (!match.hasMatch()) return std::nullopt;
    return ContentRange{match.captured(1).toLongLong(),
                        match.hasCaptured(2) ? std::optional(match.captured(2).toLongLong()) : std::nullopt};
}

Task<QString> ApkDownloader::download(ReleaseInfo release, std::stop_token cancel,
                                      ProgressCallback onProgress) {
    const auto entry = inAppApkDownload(release);
    if (!entry)
        throw ApkUpdateException(Failure::noDownload,
                                 "This release has no Android file with size and checksum.");
    try {
        ensureFolder(_directory);
        deleteOtherBuilds(release.build);
        if (const auto package = finished(release)) co_return *package;
        // A full partial file only needs hashing, which open() does below, so the step is reported
        // ahead of it and before onProgress is moved away.
        if (partialBytes(release) == *entry->size)
            onProgress({ApkDownloadStep::verifying, *entry->size, *entry->size});

        const auto transfer =
            std::make_shared<Transfer>(partFor(release.build), *entry, std::move(onProgress));
        co_await runInBackground([transfer] { transfer->open(); });
        if (!transfer->matches()) co_await fetch(transfer, QUrl(entry->url), cancel);
        transfer->report(ApkDownloadStep::verifying);
        transfer->keepAs(apkFor(release.build));
        co_return apkFor(release.build);
    } catch (const ApkUpdateException&) {
        // ApkUpdateException is itself an Error, so without this the last handler would turn it
        // into a network failure or a cancel.
        throw;
    } catch (const FileError& error) {
        throw ApkUpdateException(Failure::storage, "Could not write the update: " + error.message());
    } catch (const Error& error) {
        if (cancel.stop_requested()) throw ApkUpdateException(Failure::cancelled, "Download cancelled.");
        throw ApkUpdateException(Failure::network, "Download failed: " + error.message());
    }
}

Task<> ApkDownloader::fetch(std::shared_ptr<Transfer> transfer, QUrl url, std::stop_token cancel) {
    // A full file gets here only if its checksum is wrong, and a range from its end would have
    // nothing to fetch.
    if (transfer->received() == transfer->size()) transfer->restart();
    for (;;) {
        HttpRequest request{.url = url,
                            .headers = {{"Accept-Encoding", "identity"}},  // ranges count the bytes as sent
                            .headTimeout = kRequestTimeout,
                            .stallTimeout = kIdleTimeout,
                            .abort = cancel,
                            .onHead = [transfer](const HttpResponse& head) { transfer->acceptHead(head); },
                            .onData = [transfer](const QByteArray& piece) { transfer->append(piece); }};
        // With 500 bytes on disk this asks for "bytes=500-", the rest of the file.
        if (transfer->received() > 0)
            request.headers["Range"] = "bytes=" + QByteArray::number(transfer->received()) + '-';
        try {
            co_await _http.send(std::move(request));
            break;
        } catch (const ResumeRefused&) {
            transfer->restart();  // only once: a request without a range cannot end here
        }
    }
    // The partial file stays, so the next attempt can go on from here.
    if (transfer->received() < transfer->size()) {
        throw ApkUpdateException(
            Failure::network,
            u"The download stopped after %1 of %2 bytes."_qs.arg(transfer->received()).arg(transfer->size()));
    }
}

std::optional<QString> ApkDownloader::finished(const ReleaseInfo& release) const {
    const auto entry = inAppApkDownload(release);
    QFile package(apkFor(release.build));
    if (!entry || !package.exists()) return std::nullopt;
    // The size is enough here, because keepAs() gives a file this name only after checking its
    // digest.
    if (package.size() == entry->size) return package.fileName();
    package.remove();
    return std::nullopt;
}

qint64 ApkDownloader::partialBytes(const ReleaseInfo& release) const {
    // QFileInfo gives 0 for a file that does not exist.
    return QFileInfo(partFor(release.build)).size();
}

QString ApkDownloader::apkFor(qint64 build) const {
    return _directory + "/ostrel-" + QString::number(build) + ".apk";
}

void ApkDownloader::deleteOtherBuilds(qint64 build) const {
    static const QRegularExpression kOurs(R"(\Aostrel-(\d+)\.apk(?:\.part)?\z)");
    QDir directory(_directory);
    for (const QString& name : directory.entryList(QDir::Files)) {
        const auto match = kOurs.match(name);
        // For build 42 this removes ostrel-41.apk and ostrel-41.apk.part, but no file with another
        // kind of name.
        if (match.hasMatch() && match.captured(1).toLongLong() != build) directory.remove(name);
    }
}

}  // namespace ostrel
