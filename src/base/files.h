#pragma once

#include <QByteArray>
#include <QString>

#include "base/error.h"

// These functions block, so anything of size calls them on a worker. They throw `FileError`.

namespace ostrel {

class FileError : public Error {
public:
    using Error::Error;
};

QByteArray readFile(const QString& path);

/// Replaces the file, readable by its owner only, so that a crash at any moment leaves the old or the new
/// content.
void writeFileAtomically(const QString& path, const QByteArray& content);

/// Creates the folder, for its owner only, with its parents unless it exists. Returns `path`.
QString ensureFolder(const QString& path);

/// Renames a file that could not be understood to a free name beside it, and returns that path.
QString setFileAside(const QString& path);

}  // namespace ostrel
