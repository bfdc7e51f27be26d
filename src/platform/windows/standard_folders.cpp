#include "platform/standard_folders.h"

#include <QStandardPaths>

namespace ostrel {

const Provider<StandardFolders> standardFoldersProvider([](ProviderScope&) {
    // The local application data, not the roaming: one device's keys must never run on two machines.
    const QString home = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Ostrel";
    return std::make_unique<StandardFolders>(StandardFolders{
        .applicationSupport = home + "/data",
        .cache = home + "/cache",
        // Not %TEMP%, which may name a folder that all users share.
        .temporary = home + "/cache/tmp",
        .documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
        .downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation),
    });
});

}  // namespace ostrel
