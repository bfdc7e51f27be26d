/*
 * Picks the way to a release's download: the update dialog for an Android package that can be
 * verified, the entry's own URL for another Android entry, and the download page otherwise. For
 * the dialog it prepares a flow, hands it to a controller and waits until the dialog ends.
 */
#include "core/update/release_download.h"

#include "core/overlays/overlays.h"
#include "core/update/android_update_controller.h"
#include "core/update/update_strings.h"
#include "platform/launcher.h"
#include "platform/main_window.h"
#include "platform/package_installer.h"
#include "platform/preference_store.h"
#include "views/core.h"

namespace ostrel {
namespace {

const QString kAndroid = "android";

std::unique_ptr<AndroidUpdateFlow> makeFlow(ProviderScope& scope, const ReleaseInfo& release) {
    auto flow = std::make_unique<AndroidUpdateFlow>(release, scope.get(apkDownloaderProvider),
                                                    scope.get(androidPackageInstallerProvider),
                                                    scope.get(sharedPreferencesProvider));
    // The lambda refers to the flow itself and not to the local pointer, which is gone after the
    // return while the flow lives on with its new owner.
    scope.get(mainWindowProvider).lifecycle().watch(flow.get(), [&flow = *flow](Lifecycle lifecycle) {
        if (lifecycle == Lifecycle::hidden) flow.left();
        if (lifecycle == Lifecycle::resumed) flow.resumed();
    });
    return flow;
}

}  // namespace

const Provider<ReleaseDownloadAction> releaseDownloadProvider([](ProviderScope& scope) {
    return std::make_unique<ReleaseDownloadAction>(scope.get(updateSourceProvider),
                                                   scope.get(launcherProvider), scope.get(overlaysProvider),
                                                   std::bind_front(makeFlow, std::ref(scope)));
});

bool offersInAppAndroidUpdate(const ReleaseInfo& release, const QString& platform) {
    return platform == kAndroid && inAppApkDownload(release);
}

ReleaseDownloadAction::ReleaseDownloadAction(UpdateSource source, Launcher& launcher, Overlays& overlays,
                                             FlowFactory makeFlow)
    : _source(std::move(source)), _launcher(launcher), _overlays(overlays), _makeFlow(std::move(makeFlow)) {}

QString ReleaseDownloadAction::updateActionLabel(const ReleaseInfo& release, Strings strings) const {
    const UpdateStrings texts(strings);
    return offersInAppAndroidUpdate(release, _source.platform) ? texts.updateNow() : texts.download();
}

Detached ReleaseDownloadAction::openReleaseDownload(ReleaseInfo release, Start autoStart) {
    if (offersInAppAndroidUpdate(release, _source.platform)) {
        co_await showAndroidUpdateDialog(std::move(release), autoStart);
    } else if (_source.platform == kAndroid && release.downloads.contains(kAndroid)) {
        // This entry lacks a positive size or a well-formed checksum, so the in-app download would
        // refuse it.
        open(QUrl(release.downloads[kAndroid].url));
    } else {
        open(_source.downloadPageUrl());
    }
}

Task<> ReleaseDownloadAction::showAndroidUpdateDialog(ReleaseInfo release, Start autoStart) {
    // A second request while the dialog is open returns before Finally is set up, so it leaves the
    // flag alone.
    if (std::exchange(_dialogIsOpen, true)) co_return;
    const Finally closed(this, [this] { _dialogIsOpen = false; });

    auto flow = _makeFlow(release);
    // Has to precede start(), as it sets the phase to ready and would overwrite what start() has
    // reached.
    flow->prepare();
    if (autoStart == Start::atOnce) flow->start();
    // Changes from before the controller connects still show, because content() reads the flow's
    // current state.
    const auto dialog = std::make_shared<AndroidUpdateController>(std::move(flow));
    co_await _overlays.showDialog(View(views::core::AndroidUpdateDialog, dialog));
    // The shared pointer keeps the controller readable after the dialog has ended.
    if (dialog->wantsDownloadPage()) open(_source.downloadPageUrl());
}

void ReleaseDownloadAction::open(const QUrl& address) {
    if (!_launcher.openUrl(address))
        _overlays.showInfoSnack(UpdateStrings().couldNotOpen(address.toString()));
}

}  // namespace ostrel
