#pragma once

#include <functional>
#include <stop_token>

#include <QObject>

#include "base/provider.h"
#include "base/task.h"
#include "core/update/release_info.h"

namespace ostrel {

class HttpClient;

enum class ApkUpdateFailure { noDownload, network, http, checksum, noSpace, storage, install, cancelled };

/// Every failure of the package update.
class ApkUpdateException : public Error {
public:
    struct Details {
        std::optional<int> statusCode;  ///< Of the server or of the installer.
        std::optional<qint64> neededBytes;
    };

    ApkUpdateException(ApkUpdateFailure failure, const QString& message, Details details = {})
        : Error(message), failure(failure), details(details) {}

    ApkUpdateFailure failure;
    Details details;
};

/// The release's Android entry, if it has all that a verified download needs.
std::optional<ReleaseDownload> inAppApkDownload(const ReleaseInfo& release);

/// Room for the rest of the download, and for the installer's copy.
qint64 apkUpdateSpaceNeeded(qint64 received, qint64 size);

struct ContentRange {
    qint64 firstByte = 0;
    std::optional<qint64> total;

    bool operator==(const ContentRange&) const = default;
};

std::optional<ContentRange> parseContentRange(const QString& header);

enum class ApkDownloadStep { downloading, verifying };

struct ApkDownloadProgress {
    ApkDownloadStep step;
    qint64 received;
    qint64 size;
};

/// Fetches a release's package into a folder, going on where an earlier attempt stopped. A file gets the
/// package's name only once its size and SHA-256 are those of the manifest.
class ApkDownloader : public QObject {
public:
    using ProgressCallback = std::function<void(const ApkDownloadProgress&)>;

    ApkDownloader(QString directory, HttpClient& http) : _directory(std::move(directory)), _http(http) {}

    /// The verified package's path. Fails with `ApkUpdateException`.
    Task<QString> download(ReleaseInfo release, std::stop_token cancel, ProgressCallback onProgress);

    /// The verified package's path, if it is there.
    std::optional<QString> finished(const ReleaseInfo& release) const;
    qint64 partialBytes(const ReleaseInfo& release) const;

    const QString& apkUpdateDirectory() const { return _directory; }
    QString apkFor(qint64 build) const;
    QString partFor(qint64 build) const { return apkFor(build) + QStringLiteral(".part"); }

private:
    class Transfer;

    Task<> fetch(std::shared_ptr<Transfer> transfer, QUrl url, std::stop_token cancel);
    void deleteOtherBuilds(qint64 build) const;

    QString _directory;
    HttpClient& _http;
};

extern const Provider<ApkDownloader> apkDownloaderProvider;

}  // namespace ostrel
