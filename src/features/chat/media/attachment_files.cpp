/*
 * Downloads attachments into per-account folders under the temporary folder, hands them to players
 * and other programs, and saves them where the user keeps files. Playing and opening both go
 * through `ensureDownloaded`, which skips the download if the file is there; saving reuses a
 * cached copy but does not create one. Disk work on whole files and folders runs in the background
 * on copied values. `keepTidyFor` has to be called once to start the clean-up, which removes
 * copies by age or by account.
 */
#include "features/chat/media/attachment_files.h"

#include <ranges>

#include <QDir>
#include <QDirIterator>
#include <QLocale>

#include "base/deployment.h"
#include "base/file_names.h"
#include "base/files.h"
#include "base/json_number.h"
#include "base/worker.h"
#include "core/matrix/accounts.h"
#include "core/matrix/active_client.h"
#include "core/prefs/chat_prefs.h"
#include "features/chat/media/attachment_names.h"
#include "features/chat/media/attachment_strings.h"
#include "matrix/api/api.h"
#include "matrix/sync/sync_loop.h"
#include "platform/launcher.h"
#include "platform/standard_folders.h"

namespace ostrel {
namespace {

// How much of a file's start `openAttachment` passes to `isProgram`.
constexpr qint64 kSniffedBytes = 1024;
const QString kCacheFolder = QStringLiteral("/ostrel_media_cache");
const QString kOpenFolder = QStringLiteral("/ostrel_open");

// Leaves only ASCII letters, digits, hyphens and underscores, so an account or event id cannot add
// a path separator: "@a:b.c" becomes "_a_b_c".
QString asFileName(QString text) {
    static const QRegularExpression kUnsafe(QStringLiteral("[^A-Za-z0-9_-]"));
    return safeFileName(text.replace(kUnsafe, "_"));
}

/// Each attachment has its own, so that a message whose file an edit replaces gets the new one. A local echo
/// has no file on the server yet, and goes by its event.
QString copyName(const matrix::Event& event) {
    const QString key = attachmentKey(event.content);
    return !key.isEmpty() ? key : asFileName(event.id.toString());
}

/// Deepest first, so that a folder is reached once its content has gone; one that is still in use stays.
/// Links are removed, never followed.
void deleteEntriesIf(const QString& folder, const std::function<bool(const QFileInfo&)>& isDoomed) {
    // The list is complete before anything is deleted, so the iterator never walks a tree that is
    // changing.
    QFileInfoList entries;
    for (QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                         QDirIterator::Subdirectories);
         it.hasNext();)
        entries.append(it.nextFileInfo());
    for (const QFileInfo& entry : std::views::reverse(entries)) {
        // Links go whatever `isDoomed` says; the test is only for real files and folders.
        if (!entry.isSymLink() && !isDoomed(entry)) continue;
        // Windows refuses while another program has the file open; the next pass tries again.
        if (entry.isDir() && !entry.isSymLink())
            QDir().rmdir(entry.filePath());
        else
            QFile::remove(entry.filePath());
    }
}

bool isPresent(const QString& path) {
    // The size is 0 for a missing file as well, so an empty one counts as absent and is downloaded
    // again.
    return QFileInfo(path).size() > 0;
}

QByteArray startOfFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw FileError(file.errorString());
    return file.read(kSniffedBytes);
}

std::optional<QString> firstUsableFolder(const QStringList& candidates) {
    for (const QString& folder : candidates) {
        // `mkpath` also succeeds for a folder that exists. An empty entry stands for a folder that
        // is not set and is passed over.
        if (!folder.isEmpty() && QDir().mkpath(folder)) return folder;
    }
    return std::nullopt;
}

/// Creating the file is what claims a name, so two saves at once cannot take the same.
QString writeNewFile(const QDir& folder, const QString& name, const QByteArray& bytes) {
    for (int copy = 0;; ++copy) {
        QFile file(folder.filePath(numberedFileName(name, copy)));
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFile::ReadOwner | QFile::WriteOwner)) {
            // Only a taken name leads to the next number; any other failure, such as a folder that
            // cannot be written to, would repeat forever. A link whose target is gone does not
            // "exist" but still occupies the name, hence the second test.
            if (const QFileInfo taken(file); taken.exists() || taken.isSymLink()) continue;
            throw FileError(file.errorString());
        }
        // Writing may only fill a buffer, so a full disk can show first when flushing.
        if (file.write(bytes) == bytes.size() && file.flush())
            return QDir::toNativeSeparators(file.fileName());
        // Read before `remove`, which resets the file's error. The incomplete file must not stay
        // under a name that looks like a finished save.
        const QString reason = file.errorString();
        file.remove();
        throw FileError(reason);
    }
}

QString coordinateText(double degrees) {
    // The fixed format avoids exponents, so 0.00001 does not become "1e-05", and the decimal point
    // does not depend on the user's locale. A whole number such as 48 becomes "48.0".
    const QString text = QString::number(degrees, 'f', QLocale::FloatingPointShortest);
    return text.contains(u'.') ? text : text + ".0";
}

// `client` is used again after the wait, so it must outlive it. The token is read at that point
// and travels in a header, not in the address.
Task<MediaSource> streamFrom(matrix::Client& client, QUrl mxc) {
    MediaSource source{co_await client.media().downloadUrl(mxc)};
    const QString& token = client.api().accessToken();
    if (!token.isEmpty()) source.headers.insert("authorization", "Bearer " + token.toUtf8());
    co_return source;
}

}  // namespace

const Provider<AttachmentFiles> attachmentFilesProvider([](ProviderScope& scope) {
    // The two lambdas ask for the active client at each call, so after a switch of accounts the
    // paths and streams follow the new one.
    auto files = std::make_unique<AttachmentFiles>(AttachmentFiles::Services{
        .loadBytes = scope.get(attachmentBytesLoaderProvider),
        .streamOf = [&active =
                         scope.get(clientProvider)](QUrl mxc) { return streamFrom(active.client(), mxc); },
        .account = [&active = scope.get(clientProvider)] { return active.client().name(); },
        .folders = scope.get(standardFoldersProvider),
        .launcher = scope.get(launcherProvider),
        .prefs = scope.get(chatPrefsProvider),
        .clock = scope.get(clockProvider),
    });
    files->keepTidyFor(scope.get(accountsProvider));
    return files;
});

void AttachmentFiles::keepTidyFor(const AccountsController& accounts) {
    // The cut-off is fixed before the background work begins, so copies written from then on are
    // newer and survive, however late the deletion runs.
    deleteCopiesWrittenBefore(_services.clock.now()).detach();
    connect(&accounts, &AccountsController::slotForgotten, this,
            [this](const QString& account) { deleteCopiesOf(account).detach(); });
    accounts.forEachClient(this, [this](matrix::Client& client) {
        connect(&client.sync(), &matrix::SyncLoop::statusChanged, this,
                [this](const matrix::SyncStatus& status) {
                    // This phase comes round again and again as the client syncs; `tidy` itself
                    // limits how often that leads to work.
                    if (status.phase == matrix::SyncPhase::cleaningUp) tidy();
                });
    });
}

Task<> AttachmentFiles::deleteCopiesWrittenBefore(QDateTime cutOff) const {
    const QStringList folders{_services.folders.temporary + kCacheFolder,
                              _services.folders.temporary + kOpenFolder};
    return runInBackground([folders, cutOff] {
        for (const QString& folder : folders)
            deleteEntriesIf(folder, [&](const QFileInfo& entry) { return entry.lastModified() < cutOff; });
    });
}

// Two clocks are used: the elapsed time measures the interval, and the date is compared with the
// files' times. The first call always runs. After one at minute 10, a call at minute 50 does
// nothing and one at minute 70 runs.
void AttachmentFiles::tidy() {
    const Duration now = _services.clock.elapsed();
    if (_lastTidied && now - *_lastTidied < kTidyInterval) return;
    _lastTidied = now;
    deleteCopiesWrittenBefore(_services.clock.now().addMSecs(-kKeptFor.count())).detach();
}

Task<> AttachmentFiles::deleteCopiesOf(QString account) const {
    const QStringList folders = foldersOf(account);
    return runInBackground([folders] {
        for (const QString& folder : folders) QDir(folder).removeRecursively();
    });
}

// The order matters: `cachePathOf` takes the first folder and `openPathOf` the last.
// `deleteCopiesOf` removes both, so a further folder must not simply be appended.
QStringList AttachmentFiles::foldersOf(const QString& account) const {
    const QString folder = u'/' + asFileName(account);
    return {_services.folders.temporary + kCacheFolder + folder,
            _services.folders.temporary + kOpenFolder + folder};
}

Task<QByteArray> AttachmentFiles::download(matrix::EventPtr event, AttachmentProgress onProgress) {
    matrix::Transfer transfer;
    if (onProgress) {
        // The total is read once from the message, and the one that the transfer reports is
        // ignored. It comes from the sender, so it may be absent or differ from what arrives.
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
        // Written atomically because `isPresent` checks only the size: a partly written file would
        // pass for a complete one at the next call.
        writeFileAtomically(path, bytes);
    });
}

QString AttachmentFiles::cachePathOf(const matrix::Event& event) const {
    // All cached files of an account lie side by side, so the attachment's key tells them apart.
    // The extension is kept from the original name.
    return foldersOf(_services.account()).first() + u'/' +
           safeFileName(copyName(event) + fileExtension(attachmentFileName(event.content)));
}

QString AttachmentFiles::openPathOf(const matrix::Event& event) const {
    // The key names a folder here, so that the file inside keeps its own name, which is what the
    // other program shows, without clashing with an attachment of the same name.
    return foldersOf(_services.account()).last() + u'/' + copyName(event) + u'/' +
           attachmentFileName(event.content);
}

Task<QString> AttachmentFiles::downloadAttachmentToCache(matrix::EventPtr event,
                                                         AttachmentProgress onProgress) {
    const QString path = cachePathOf(*event);
    co_await ensureDownloaded(path, event, onProgress);
    co_return path;
}

Task<MediaSource> AttachmentFiles::playableMediaFor(matrix::EventPtr event, AttachmentProgress onProgress) {
    const auto attachment = matrix::Attachment::of(event->content);
    // Content with a `file` object is encrypted, and a player reading it from the server would get
    // unreadable bytes. It is played from the decrypted copy in the cache instead, as is content
    // that does not parse as an attachment.
    if (attachment && !event->content["file"].isObject())
        co_return co_await _services.streamOf(attachment->mxc);
    co_return MediaSource::file(co_await downloadAttachmentToCache(event, onProgress));
}

Task<> AttachmentFiles::loadAudioInto(MediaPlayer& player, matrix::EventPtr event) {
    // `player` is used only after the download, so it has to live at least that long.
    const QString path = co_await downloadAttachmentToCache(event);
    co_await player.open(MediaSource::file(path));
}

Task<bool> AttachmentFiles::openAttachment(matrix::EventPtr event, AttachmentProgress onProgress) {
    const QString name = attachmentFileName(event->content);
    // The name alone can rule a file out before anything is downloaded. The second test below also
    // looks at the content, for a program under a harmless name, and the launcher is called only
    // if that passes.
    if (isProgram(name)) co_return false;
    const QString path = openPathOf(*event);
    co_await ensureDownloaded(path, event, onProgress);
    co_return !isProgram(name, startOfFile(path)) && _services.launcher.openFile(path);
}

std::optional<QString> AttachmentFiles::configuredDownloadFolder() const {
    return _services.prefs.prefs().downloadFolder;
}

Task<SaveResult> AttachmentFiles::saveAttachment(matrix::EventPtr event, std::optional<QString> folder,
                                                 AttachmentProgress onProgress, Strings strings) {
    // Waiting inside the `try` turns a failed download or an unreadable cached copy into a
    // `SaveFailed` too.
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
    // In order of preference: the caller's folder, then the system's downloads, then documents. An
    // unset folder becomes an empty string, which `firstUsableFolder` skips.
    const QStringList candidates{folder.value_or(QString()), _services.folders.downloads,
                                 _services.folders.documents};
    // Captures copies only, so the job does not touch this object. Choosing the folder belongs in
    // it as well, since that may create folders.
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
    // Both values go into one `arg` call, which fills every place that repeats them: 48 and 11.5
    // appear as "48.0" and "11.5" in the position and in the query.
    if (_services.launcher.openUrl(QUrl(QString("geo:%1,%2?q=%1,%2").arg(north, east)))) return true;
    const QUrl point(QString("/?mlat=%1&mlon=%2#map=16/%1/%2").arg(north, east));
    // Without a configured map site there is nothing to fall back on, and the result is false.
    return !deployment::mapSiteUrl.isEmpty() &&
           _services.launcher.openUrl(QUrl(deployment::mapSiteUrl).resolved(point));
}

}  // namespace ostrel
