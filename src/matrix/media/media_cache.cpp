#include "matrix/media/media_cache.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>

#include "base/files.h"
#include "matrix/log.h"

namespace ostrel::matrix {

namespace {

constexpr qint64 kMaxAgeSeconds = 30 * 24 * 60 * 60;

template <typename Predicate>
void deleteFilesIf(const QString& folder, Predicate isDoomed) {
    if (folder.isEmpty()) return;  // Qt would take it for the working directory.
    for (QDirIterator files(folder, QDir::Files | QDir::Hidden | QDir::NoSymLinks); files.hasNext();) {
        if (const QFileInfo file = files.nextFileInfo(); isDoomed(file)) QFile::remove(file.filePath());
    }
}

}  // namespace

std::optional<QByteArray> MediaCache::read(const QString& key) const {
    if (_folder.isEmpty() || !QFile::exists(pathOf(key))) return std::nullopt;
    try {
        return readFile(pathOf(key));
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
    deleteFilesIf(_folder, [](const QFileInfo&) { return true; });
}

QString MediaCache::pathOf(const QString& key) const {
    // Keys come from events, so they never become part of a path themselves.
    return _folder + u'/' +
           QString::fromLatin1(QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex());
}

void deleteOldMediaFiles(const QString& folder, const QDateTime& now) {
    const QDateTime cutOff = now.addSecs(-kMaxAgeSeconds);
    deleteFilesIf(folder, [&](const QFileInfo& file) { return file.lastModified() < cutOff; });
}

}  // namespace ostrel::matrix
