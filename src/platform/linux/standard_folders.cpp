#include "platform/standard_folders.h"

#include <QStandardPaths>

namespace ostrel {

const Provider<StandardFolders> standardFoldersProvider([](ProviderScope&) {
    const QString cache =
        QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + "/ostrel/app";
    return std::make_unique<StandardFolders>(StandardFolders{
        .applicationSupport =
            QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/ostrel",
        .cache = cache,
        // Not /tmp, where another user could prepare the folders that decrypted files are written to.
        .temporary = cache + "/tmp",
        .documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
        .downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation),
    });
});

}  // namespace ostrel
