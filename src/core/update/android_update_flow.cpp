/*
 * Drives one release through download, verification, permission and installation as a state
 * machine whose changes go through setState(). start() chains download() into install(), and an
 * exception from either ends in fail(), which makes it a failed or cancelled state. A missing
 * permission ends the run in needsPermission; openPermissionSettings(), left() and resumed() then
 * follow the user to the settings and back, and resumed() calls start() again, which finds the
 * finished package and goes on to install it.
 */
#include "core/update/android_update_flow.h"

#include <QDebug>
#include <QFileInfo>

#include "platform/package_installer.h"
#include "platform/preference_store.h"

namespace ostrel {

using Phase = AndroidUpdatePhase;

// _entry falls back to an entry whose size and checksum are both set, so that later dereferences
// of these optionals hold even for a release without a usable entry.
AndroidUpdateFlow::AndroidUpdateFlow(ReleaseInfo release, ApkDownloader& downloader,
                                     AndroidPackageInstaller& installer, PreferenceStore& preferences)
    : _release(std::move(release)),
      _entry(inAppApkDownload(_release).value_or(ReleaseDownload{.size = 0, .sha256 = QString()})),
      _downloader(downloader),
      _installer(installer),
      _preferences(&preferences) {}

AndroidUpdateFlow::~AndroidUpdateFlow() {
    _cancel.request_stop();
    // The dialog that owns the flow may be torn down after the store, when Ostrel ends while it is open.
    if (_preferences) _preferences->remove(kInstallAfterPermissionKey);
}

void AndroidUpdateFlow::prepare() {
    if (_downloader.finished(_release)) return setDownloaded(Phase::ready);
    setState({Phase::ready, _downloader.partialBytes(_release), *_entry.size});
}

Detached AndroidUpdateFlow::start() {
    // A second call during a run returns here, before Finally is set up, so it cannot clear the
    // flag of the first.
    if (std::exchange(_running, true)) co_return;
    const Finally done(this, [this] { _running = false; });
    try {
        co_await install(co_await download());
    } catch (const std::exception&) {
        fail(std::current_exception());
    }
}

Detached AndroidUpdateFlow::cancel() {
    if (_state.phase == Phase::downloading) {
        // Only requests the stop: the phase stays at downloading until download() throws and
        // fail() sets cancelled.
        _cancel.request_stop();
        co_return;
    }
    // Read before setState() overwrites the phase.
    const bool wasInstalling = _state.phase == Phase::installing;
    setState({Phase::cancelled});
    try {
        if (wasInstalling) co_await _installer.abandon();
    } catch (const PackageInstallerError&) {
        // The installer has ended by itself.
    }
}

Detached AndroidUpdateFlow::openPermissionSettings() {
    _awaitingPermission = true;
    _leftApp = false;
    // install() removes the key once the permission is there, and so does the destructor, so it
    // outlasts the flow when the process ends before either runs.
    _preferences->setInt(kInstallAfterPermissionKey, _release.build);
    try {
        co_await _installer.openInstallSettings();
    } catch (const std::exception&) {
        _awaitingPermission = false;
        fail(std::current_exception());
    }
}

void AndroidUpdateFlow::left() {
    // Being hidden counts only after openPermissionSettings(), so an ordinary switch to another
    // app gives resumed() nothing to do.
    _leftApp = _awaitingPermission;
}

Detached AndroidUpdateFlow::resumed() {
    if (!_leftApp || _state.phase != Phase::needsPermission) co_return;
    // Cleared before the first suspension, so that another resume during the query returns above.
    _awaitingPermission = _leftApp = false;
    try {
        if (co_await _installer.canInstall()) {
            start();
            co_return;
        }
        setState({Phase::needsPermission, *_entry.size, *_entry.size, true, true});
    } catch (const std::exception&) {
        fail(std::current_exception());
    }
}

Task<QString> AndroidUpdateFlow::download() {
    if (const auto package = _downloader.finished(_release)) co_return *package;
    // A stop source stays stopped once asked. Without a new one, a stop requested in an attempt
    // that then failed for another reason would cancel the next attempt too.
    _cancel = {};
    setState({Phase::downloading, _downloader.partialBytes(_release), *_entry.size});
    co_await checkFreeSpace(_state.received);
    // The space query suspends, so a cancel may have come in before any request went out.
    throwIfCancelled();
    const QString package = co_await _downloader.download(
        _release, _cancel.get_token(), [self = QPointer(this)](const auto& progress) {
            const Phase phase =
                progress.step == ApkDownloadStep::verifying ? Phase::verifying : Phase::downloading;
            // self is null once the flow is gone, so a late report is dropped.
            if (self) self->setState({phase, progress.received, progress.size});
        });
    // A file that was complete already needs no request, so a cancel may not have reached the download.
    throwIfCancelled();
    co_return package;
}

void AndroidUpdateFlow::throwIfCancelled() const {
    if (_cancel.stop_requested())
        throw ApkUpdateException(ApkUpdateFailure::cancelled, "Download cancelled.");
}

Task<> AndroidUpdateFlow::checkFreeSpace(qint64 received) {
    const qint64 needed = apkUpdateSpaceNeeded(received, *_entry.size);
    try {
        // Asks about the parent folder, since the update folder itself may not exist before
        // ApkDownloader::download() creates it.
        const qint64 free = co_await _installer.freeSpace(QFileInfo(_downloader.apkUpdateDirectory()).path());
        if (free >= needed) co_return;
        throw ApkUpdateException(ApkUpdateFailure::noSpace,
                                 u"The update needs %1 bytes, %2 are free."_qs.arg(needed).arg(free),
                                 {.neededBytes = needed});
    } catch (const PackageInstallerError&) {
        // A system that cannot tell gets no check.
    }
}

Task<> AndroidUpdateFlow::install(QString package) {
    if (!co_await _installer.canInstall()) co_return setDownloaded(Phase::needsPermission);
    _preferences->remove(kInstallAfterPermissionKey);
    setDownloaded(Phase::installing);

    const AndroidInstallResult result = co_await _installer.install(package, _entry.sha256->toLower());
    if (result.status == AndroidInstallResult::success) co_return setDownloaded(Phase::installed);
    if (result.status == AndroidInstallResult::aborted) co_return setDownloaded(Phase::declined);
    // Without this, the next start() would find the same file finished and hand it to the
    // installer again.
    if (result.status == AndroidInstallResult::invalid) QFile::remove(package);
    throw ApkUpdateException(ApkUpdateFailure::install,
                             result.message.isEmpty()
                                 ? "PackageInstaller status " + QString::number(result.status)
                                 : result.message,
                             {.statusCode = result.status});
}

void AndroidUpdateFlow::fail(const std::exception_ptr& failure) {
    const ApkUpdateException error = [&]() -> ApkUpdateException {
        try {
            std::rethrow_exception(failure);
        } catch (const ApkUpdateException& own) {
            return own;
        } catch (const PackageInstallerError& refusal) {
            if (refusal.kind != PackageInstallerError::Kind::checksum)
                return {ApkUpdateFailure::install, refusal.message()};
            // finished() compares only the size, so a file with the wrong checksum has to go or
            // the next attempt would take it up again.
            QFile::remove(_downloader.apkFor(_release.build));
            return {ApkUpdateFailure::checksum, "The APK does not match the published checksum."};
        } catch (const std::exception&) {
            return {ApkUpdateFailure::storage, errorMessage(failure)};
        }
    }();
    if (error.failure == ApkUpdateFailure::cancelled) return setState({Phase::cancelled});
    qWarning("Ostrel: Android update failed (%s)", error.what());
    setState({.phase = Phase::failed, .received = _state.received, .size = *_entry.size, .error = error});
}

void AndroidUpdateFlow::setState(AndroidUpdateState state) {
    // Cancelled is final: late progress or results of work still under way neither change the
    // state nor emit a signal.
    if (_state.phase == Phase::cancelled) return;
    _state = std::move(state);
    emit changed();
}

void AndroidUpdateFlow::setDownloaded(Phase phase) {
    setState({phase, *_entry.size, *_entry.size, true});
}

}  // namespace ostrel
