/*
 * Keeps media as files named by a hash of their key, and trims the folder by age and by total
 * size. The cache holds no state but the folder's path, so copies of it can work in background
 * jobs. File errors in reading and writing end here: a failed read is a miss and a failed write a
 * warning. Reading refreshes a file's access time, which the trimming by size uses as its order.
 */
#include "matrix/media/media_cache.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>

#include "base/files.h"
#include "matrix/log.h"

namespace ostrel::matrix {

namespace {

constexpr qint64 kMaxAgeSeconds = 30 * 24 * 60 * 60;

// The list is complete before a caller deletes from it, so no deletion disturbs the iteration.
// Symbolic links are left out.
QList<QFileInfo> filesIn(const QString& folder) {
    QList<QFileInfo> files;
    if (folder.isEmpty()) return files;  // Qt would take it for the working directory.
    for (QDirIterator entries(folder, QDir::Files | QDir::Hidden | QDir::NoSymLinks); entries.hasNext();)
        files.append(entries.nextFileInfo());
    return files;
}

template <typename Predicate>
void deleteFilesIf(const QString& folder, Predicate isDoomed) {
    for (const QFileInfo& file : filesIn(folder)) {
        if (isDoomed(file)) QFile::remove(file.filePath());
    }
}

/// The access time that a read sets, since the file system may not keep it by itself.
void markUsed(const QString& path) {
    // Windows changes the times only through a handle that may write.
    QFile file(path);
    // ExistingOnly keeps this from creating an empty file, and so a false hit, if another thread
    // has just removed the entry.
    if (file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly))
        file.setFileTime(QDateTime::currentDateTimeUtc(), QFileDevice::FileAccessTime);
}

// Takes the later of both times, so a file that was written but never read counts from its
// writing.
QDateTime lastUseOf(const QFileInfo& file) {
    const QDateTime read = file.lastRead();
    return read.isValid() ? std::max(read, file.lastModified()) : file.lastModified();
}

}  // namespace

std::optional<QByteArray> MediaCache::read(const QString& key) const {
    // An ordinary miss ends here without an exception. The file can still vanish before it is
    // read, which the catch below turns into a miss.
    if (_folder.isEmpty() || !QFile::exists(pathOf(key))) return std::nullopt;
    try {
        QByteArray bytes = readFile(pathOf(key));
        markUsed(pathOf(key));
        return bytes;
    } catch (const FileError&) {
        return std::nullopt;
    }
}

void MediaCache::write(const QString& key, const QByteArray& bytes) const {
    if (_folder.isEmpty() || bytes.size() > kMaxFileSize) return;
    try {
        ensureFolder(_folder);
        writeFileAtomically(pathOf(key), bytes);
    } catch (const FileError& error) {
        qCWarning(matrixLog, "caching media failed (%s)", error.what());
    }
}

void MediaCache::remove(const QString& key) const {
    if (!_folder.isEmpty()) QFile::remove(pathOf(key));
}

void MediaCache::clear() const {
    // Deletes each regular file directly in the folder, whoever wrote it, so the folder must
    // belong to the cache alone.
    deleteFilesIf(_folder, [](const QFileInfo&) { return true; });
}

QString MediaCache::pathOf(const QString& key) const {
    // Keys come from events, so they never become part of a path themselves.
    return _folder + u'/' +
           QString::fromLatin1(QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex());
}

void deleteOldMediaFiles(const QString& folder, const QDateTime& now) {
    const QDateTime cutOff = now.addSecs(-kMaxAgeSeconds);
    // Reading does not change the modification time, so even a file in daily use goes 30 days
    // after it was written.
    deleteFilesIf(folder, [&](const QFileInfo& file) { return file.lastModified() < cutOff; });
}

void deleteLeastUsedMediaFiles(const QString& folder, qint64 maxBytes) {
    QList<std::pair<QDateTime, QFileInfo>> files;
    for (const QFileInfo& file : filesIn(folder)) files.emplace_back(lastUseOf(file), file);
    // Latest use first, so that the budget goes to the files used last.
    std::ranges::sort(files, std::ranges::greater(), &std::pair<QDateTime, QFileInfo>::first);
    qint64 kept = 0;
    for (const auto& [lastUse, file] : files) {
        kept += file.size();
        // Deleted files still count, so all after the first one over the bound go too. With a
        // bound of 100 and sizes 60, 30, 20 and 5, the sums are 60, 90, 110 and 115: the last two
        // files go, and 90 remains.
        if (kept > maxBytes) QFile::remove(file.filePath());
    }
}

}  // namespace ostrel::matrix
