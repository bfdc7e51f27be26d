#pragma once

#include <optional>

#include <QObject>
#include <QStringList>

#include "base/provider.h"
#include "base/task.h"

namespace ostrel {

struct FileDialogOptions {
    QString title;
    QString initialPath;     ///< The folder to start in; for saving, with the suggested name.
    QString filterLabel;     ///< What `extensions` are called, such as "Images".
    QStringList extensions;  ///< Without dots. Empty allows every file.
    bool allowMultiple = false;
};

/// The system's dialogs for choosing files. A dismissed dialog gives nothing.
class FileDialogs : public QObject {
public:
    virtual Task<QStringList> pickFiles(FileDialogOptions options) = 0;
    virtual Task<std::optional<QString>> pickSavePath(FileDialogOptions options) = 0;
    virtual Task<std::optional<QString>> pickFolder(FileDialogOptions options) = 0;
};

extern const Provider<FileDialogs> fileDialogsProvider;

}  // namespace ostrel
