#pragma once

#include <stop_token>

#include <QPointer>

#include "base/observable.h"
#include "base/task.h"
#include "core/update/apk_downloader.h"
#include "core/update/update_prefs.h"

namespace ostrel {

class AndroidPackageInstaller;
class PreferenceStore;

enum class AndroidUpdatePhase {
    preparing,
    ready,
    downloading,
    verifying,
    needsPermission,
    installing,
    installed,
    declined,
    failed,
    cancelled,
};

struct AndroidUpdateState {
    AndroidUpdatePhase phase = AndroidUpdatePhase::preparing;
    qint64 received = 0;
    qint64 size = 0;
    bool downloaded = false;         ///< The verified package is on disk.
    bool permissionRefused = false;  ///< The user came back from the settings without allowing it.
    std::optional<ApkUpdateException> error;
};

/// Takes one release from its download to the system's installer. Every outcome is reported through the
/// state.
class AndroidUpdateFlow : public ObservableBase {
public:
    AndroidUpdateFlow(ReleaseInfo release, ApkDownloader& downloader, AndroidPackageInstaller& installer,
                      PreferenceStore& preferences);
    ~AndroidUpdateFlow() override;

    const ReleaseInfo& release() const { return _release; }
    const AndroidUpdateState& state() const { return _state; }

    void prepare();
    Detached start();
    Detached cancel();
    Detached openPermissionSettings();

    /// The application was hidden, and came back.
    void left();
    Detached resumed();

private:
    Task<QString> download();
    Task<> checkFreeSpace(qint64 received);
    void throwIfCancelled() const;
    Task<> install(QString package);
    void fail(const std::exception_ptr& failure);
    void setState(AndroidUpdateState state);
    void setDownloaded(AndroidUpdatePhase phase);

    const ReleaseInfo _release;
    const ReleaseDownload _entry;
    ApkDownloader& _downloader;
    AndroidPackageInstaller& _installer;
    QPointer<PreferenceStore> _preferences;
    AndroidUpdateState _state;
    std::stop_source _cancel;
    bool _running = false;
    bool _awaitingPermission = false;
    bool _leftApp = false;
};

}  // namespace ostrel
