#pragma once

#include <QObject>
#include <QUrl>

#include "base/clock.h"
#include "core/update/release_info.h"

namespace ostrel {

class HttpClient;
class UpdatePrefsController;

/// Where updates come from, and what they are compared with.
struct UpdateSource {
    QString updateSiteUrl;  ///< Empty if this build has no update site.
    QString platform = QStringLiteral("windows");
    AppVersion installed;

    QUrl manifestUrl() const;
    QUrl downloadPageUrl() const;
};

extern const Provider<UpdateSource> updateSourceProvider;

/// The connections to the update site, for the manifest and the package. Closed with their holder.
extern const Provider<HttpClient> updateHttpClientProvider;

struct UpdateStatus {
    std::optional<ReleaseInfo> latest;     ///< From the last successful check.
    std::optional<ReleaseInfo> available;  ///< The same, if it is newer and has a download for this platform.
    bool checking = false;
    std::exception_ptr error;  ///< Of the last attempt.
    std::optional<QDateTime> checkedAt;
};

/// Asks the update site whether there is a newer Ostrel.
class UpdateController : public QObject {
    Q_OBJECT

public:
    UpdateController(UpdateSource source, UpdatePrefsController& prefs, HttpClient& http, Clock& clock);

    /// False without an update site: nobody is ever contacted then, and the about page says so.
    bool supported() const { return !_source.updateSiteUrl.isEmpty(); }
    const UpdateStatus& status() const { return _status; }

    /// What the chat list's banner announces: the available release, unless that was dismissed or checks are
    /// off.
    std::optional<ReleaseInfo> bannerRelease() const;

    /// A failure ends up in the status.
    Task<> checkNow();
    /// Checks if automatic checks are on and the last success is six hours old.
    Task<> maybeCheck();

signals:
    /// The status or the banner's release.
    void changed();

private:
    Task<ReleaseInfo> fetchManifest();

    const UpdateSource _source;
    UpdatePrefsController& _prefs;
    HttpClient& _http;
    Clock& _clock;
    UpdateStatus _status;
};

extern const Provider<UpdateController> updateControllerProvider;

}  // namespace ostrel
