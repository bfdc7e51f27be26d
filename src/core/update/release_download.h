/*
 * Leads from a release to its download and supplies the matching button label. Both go by
 * offersInAppAndroidUpdate(), so the label speaks of updating now just when the in-app route is
 * taken.
 */
#pragma once

#include "base/task.h"
#include "core/l10n/catalogue.h"
#include "core/update/update_controller.h"

namespace ostrel {

class AndroidUpdateFlow;
class Launcher;
class Overlays;

bool offersInAppAndroidUpdate(const ReleaseInfo& release, const QString& platform);

/// The button that leads to a new release. On the desktop it opens the download page.
class ReleaseDownloadAction : public QObject {
public:
    using FlowFactory = std::function<std::unique_ptr<AndroidUpdateFlow>(const ReleaseInfo&)>;
    // onRequest leaves the flow at ready until the user proceeds, atOnce starts it before the
    // dialog is shown.
    enum class Start { onRequest, atOnce };

    ReleaseDownloadAction(UpdateSource source, Launcher& launcher, Overlays& overlays, FlowFactory makeFlow);

    QString updateActionLabel(const ReleaseInfo& release, Strings strings = Strings::current()) const;
    Detached openReleaseDownload(ReleaseInfo release, Start autoStart = Start::onRequest);

private:
    Task<> showAndroidUpdateDialog(ReleaseInfo release, Start autoStart);
    void open(const QUrl& address);

    const UpdateSource _source;
    Launcher& _launcher;
    Overlays& _overlays;
    FlowFactory _makeFlow;
    // Needed because showAndroidUpdateDialog() stays suspended while its dialog is open.
    bool _dialogIsOpen = false;
};

extern const Provider<ReleaseDownloadAction> releaseDownloadProvider;

}  // namespace ostrel
