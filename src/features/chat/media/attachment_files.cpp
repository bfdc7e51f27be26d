#include "features/chat/media/attachment_files.h"

#include <QDir>
#include <QLocale>

#include "base/deployment.h"
#include "base/file_names.h"
#include "base/files.h"
#include "base/json_number.h"
#include "base/worker.h"
#include "core/matrix/active_client.h"
#include "core/prefs/chat_prefs.h"
#include "features/chat/media/attachment_names.h"
#include "features/chat/media/attachment_strings.h"
#include "matrix/api/api.h"
#include "platform/launcher.h"
#include "platform/standard_folders.h"

namespace ostrel {
namespace {

constexpr qint64 kSniffedBytes = 1024;

QString idAsFileName(const matrix::EventId& id) {
    static const QRegularExpression kUnsafe(QStringLiteral("[^A-Za-z0-9_-]"));
    return safeFileName(QString(id.toString()).replace(kUnsafe, "_"));
}

bool isPresent(const QString& path) {
    return QFileInfo(path).size() > 0;
}

QByteArray startOfFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw FileError(file.errorString());
    return file.read(kSniffedBytes);
}

std::optional<QString> firstUsableFolder(const QStringList& candidates) {
    for (const QString& folder : candidates) {
        if (!folder.isEmpty() && QDir().mkpath(folder)) return folder;
    }
    return std::nullopt;
}

/// Creating the file is what claims a name, so two saves at once cannot take the same.
QString writeNewFile(const QDir& folder, const QString& name, const QByteArray& bytes) {
    for (int copy = 0;; ++copy) {
        QFile file(folder.filePath(numberedFileName(name, copy)));
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFile::ReadOwner | QFile::WriteOwner)) {
            if (const QFileInfo taken(file); taken.exists() || taken.isSymLink()) continue;
            throw FileError(file.errorString());
        }
        if (file.write(bytes) == bytes.size() && file.flush())
            return QDir::toNativeSeparators(file.fileName());
        const QString reason = file.errorString();
        file.remove();
        throw FileError(reason);
    }
}

QString coordinateText(double degrees) {
    const QString text = QString::number(degrees, 'f', QLocale::FloatingPointShortest);
    return text.contains(u'.') ? text : text + ".0";
}

Task<MediaSource> streamFrom(matrix::Client& client, QUrl mxc) {
    MediaSource source{co_await client.media().downloadUrl(mxc)};
    const QString& token = client.api().accessToken();
    if (!token.isEmpty()) source.headers.insert("authorization", "Bearer " + token.toUtf8());
    co_return source;
}

}  // namespace

const Provider<AttachmentFiles> attachmentFilesProvider([](ProviderScope& scope) {
    return std::make_unique<AttachmentFiles>(AttachmentFiles::Services{
        .loadBytes = scope.get(attachmentBytesLoaderProvider),
        .streamOf = [&active =
                         scope.get(clientProvider)](QUrl mxc) { return streamFrom(active.client(), mxc); },
        .folders = scope.get(standardFoldersProvider),
        .launcher = scope.get(launcherProvider),
        .prefs = scope.get(chatPrefsProvider),
    });
});

Task<QByteArray> AttachmentFiles::download(matrix::EventPtr event, AttachmentProgress onProgress) {
    matrix::Transfer transfer;
    if (onProgress) {
        transfer.onProgress = [onProgress, total = wholeNumberOf(event->content["info"]["size"])](
                                  qint64 received, qint64) { onProgress(received, total); };
    }
    return _services.loadBytes(event, matrix::AttachmentPart::file, transfer);
}

Task<> AttachmentFiles::ensureDownloaded(QString path, matrix::EventPtr event,
                                         AttachmentProgress onProgress) {
    if (isPresent(path)) co_return;
    const QByteArray bytes = co_await download(event, onProgress);
    co_await runInBackground([path, bytes] {
        ensureFolder(QFileInfo(path).path());
        writeFileAtomically(path, bytes);
    });
}

QString AttachmentFiles::cachePathOf(const matrix::Event& event) const {
    const QString name =
        safeFileName(idAsFileName(event.id) + fileExtension(attachmentFileName(event.content)));
    return _services.folders.temporary + "/ostrel_media_cache/" + name;
}

Task<QString> AttachmentFiles::downloadAttachmentToCache(matrix::EventPtr event,
                                                         AttachmentProgress onProgress) {
    const QString path = cachePathOf(*event);
    co_await ensureDownloaded(path, event, onProgress);
    co_return path;
}

Task<MediaSource> AttachmentFiles::playableMediaFor(matrix::EventPtr event, AttachmentProgress onProgress) {
    const auto attachment = matrix::Attachment::of(event->content);
    if (attachment && !event->content["file"].isObject())
        co_return co_await _services.streamOf(attachment->mxc);
    co_return MediaSource::file(co_await downloadAttachmentToCache(event, onProgress));
}

Task<> AttachmentFiles::loadAudioInto(MediaPlayer& player, matrix::EventPtr event) {
    const QString path = co_await downloadAttachmentToCache(event);
    co_await player.open(MediaSource::file(path));
}

Task<bool> AttachmentFiles::openAttachment(matrix::EventPtr event, AttachmentProgress onProgress) {
    const QString name = attachmentFileName(event->content);
    if (isProgram(name)) co_return false;
    const QString path =
        _services.folders.temporary + "/ostrel_open/" + idAsFileName(event->id) + u'/' + name;
    co_await ensureDownloaded(path, event, onProgress);
    co_return !isProgram(name, startOfFile(path)) && _services.launcher.openFile(path);
}

std::optional<QString> AttachmentFiles::configuredDownloadFolder() const {
    return _services.prefs.prefs().downloadFolder;
}

Task<SaveResult> AttachmentFiles::saveAttachment(matrix::EventPtr event, std::optional<QString> folder,
                                                 AttachmentProgress onProgress, Strings strings) {
    try {
        const QString cached = cachePathOf(*event);
        const QByteArray bytes =
            co_await (isPresent(cached) ? runInBackground([cached] { return readFile(cached); })
                                        : download(event, onProgress));
        co_return co_await saveBytes(bytes, attachmentFileName(event->content), folder, strings);
    } catch (const std::exception&) {
        co_return SaveFailed{AttachmentStrings(strings).couldNotSave(errorMessage(std::current_exception()))};
    }
}

Task<SaveResult> AttachmentFiles::saveBytes(QByteArray bytes, QString fileName, std::optional<QString> folder,
                                            Strings strings) {
    const QStringList candidates{folder.value_or(QString()), _services.folders.downloads,
                                 _services.folders.documents};
    return runInBackground([=]() -> SaveResult {
        const auto target = firstUsableFolder(candidates);
        if (!target) return SaveFailed{AttachmentStrings(strings).noDownloadFolder()};
        try {
            return SaveSucceeded{writeNewFile(*target, safeFileName(fileName), bytes)};
        } catch (const FileError& error) {
            return SaveFailed{AttachmentStrings(strings).couldNotSave(error.message())};
        }
    });
}

bool AttachmentFiles::openLocation(double latitude, double longitude) {
    const QString north = coordinateText(latitude);
    const QString east = coordinateText(longitude);
    if (_services.launcher.openUrl(QUrl(QString("geo:%1,%2?q=%1,%2").arg(north, east)))) return true;
    const QUrl point(QString("/?mlat=%1&mlon=%2#map=16/%1/%2").arg(north, east));
    return !deployment::mapSiteUrl.isEmpty() &&
           _services.launcher.openUrl(QUrl(deployment::mapSiteUrl).resolved(point));
}

}  // namespace ostrel
