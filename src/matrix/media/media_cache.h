#pragma once

#include <optional>

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace ostrel::matrix {

/// Media as the server holds it (so encrypted files stay encrypted), one file each in one folder. Every call
/// blocks and may be made from any thread. A cache that fails only misses.
class MediaCache {
public:
    static constexpr qint64 kMaxFileSize = 20 * 1024 * 1024;
    /// What the tidy pass leaves of the whole.
    static constexpr qint64 kMaxTotalSize = qint64{1} << 30;

    /// With an empty `folder` nothing is kept.
    explicit MediaCache(QString folder) : _folder(std::move(folder)) {}

    /// Marks the file as used, so that the tidy pass keeps it longer.
    std::optional<QByteArray> read(const QString& key) const;
    /// Larger files than `kMaxFileSize` are not kept.
    void write(const QString& key, const QByteArray& bytes) const;
    void remove(const QString& key) const;
    void clear() const;
    const QString& folder() const { return _folder; }

private:
    QString pathOf(const QString& key) const;

    QString _folder;
};

/// Deletes the files directly in `folder` that were last modified more than 30 days before `now`.
void deleteOldMediaFiles(const QString& folder, const QDateTime& now);

/// Deletes the files directly in `folder` that were used least lately, written or read, until the rest take
/// no more than `maxBytes`.
void deleteLeastUsedMediaFiles(const QString& folder, qint64 maxBytes);

}  // namespace ostrel::matrix
