#pragma once

#include <optional>

#include <QObject>

#include "base/provider.h"
#include "base/task.h"

namespace ostrel {

class PackageInstallerError : public Error {
public:
    enum class Kind { unsupported, checksum, other };

    PackageInstallerError(Kind kind, const QString& message) : Error(message), kind(kind) {}

    Kind kind;
};

struct AndroidInstallResult {
    enum Status { success, failure, blocked, aborted, invalid, conflict, storage, incompatible, timeout };

    int status = failure;  ///< Usually a `Status`.
    QString message;
};

/// The system's installer for update packages. Desktops have none, and fail every call as unsupported.
class AndroidPackageInstaller : public QObject {
public:
    virtual Task<bool> canInstall() = 0;
    virtual Task<qint64> freeSpace(QString folder) = 0;
    /// Finishes when the installer's work has ended.
    virtual Task<AndroidInstallResult> install(QString path, QString sha256) = 0;
    virtual Task<> abandon() = 0;
    virtual Task<> openInstallSettings() = 0;
};

extern const Provider<AndroidPackageInstaller> androidPackageInstallerProvider;

}  // namespace ostrel
