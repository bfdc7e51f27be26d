/*
 * Turns dropped URLs into attachments on a background worker, and leaves out whatever cannot be
 * sent.
 */
#include "features/chat/composer/attach/dropped_files.h"

#include <QFileInfo>

#include "base/worker.h"

namespace ostrel {
namespace {

std::optional<DroppedFile> readDropped(const QUrl& item) {
    if (!item.isLocalFile() || !QFileInfo(item.toLocalFile()).isFile()) return std::nullopt;
    try {
        DroppedFile file = DroppedFile::read(item.toLocalFile());
        if (file.bytes.isEmpty()) return std::nullopt;
        return file;
    } catch (const std::exception&) {
        // A failed read drops this one item, so the remaining files are still returned.
        return std::nullopt;
    }
}

}  // namespace

Task<QList<DroppedFile>> readDroppedFiles(QList<QUrl> items) {
    // The worker's lambda takes the list over, so it does not depend on this call's parameter.
    return runInBackground([items = std::move(items)] {
        QList<DroppedFile> files;
        for (const QUrl& item : items) {
            if (auto file = readDropped(item)) files.append(std::move(*file));
        }
        return files;
    });
}

}  // namespace ostrel
