/*
 * Fetches the release manifest, compares it with the installed build and keeps the outcome in one
 * status that views read. maybeCheck decides from the settings and the last success whether
 * checkNow runs. checkNow has fetchManifest throw on a bad answer and turns that into a status
 * error, so callers see failures only there. The signal goes out when a check starts and when it
 * ends, and also when the preferences report a change, as the banner depends on both.
 */
#include "core/update/update_controller.h"

#include "base/deployment.h"
#include "base/http_client.h"
#include "core/update/update_prefs.h"

namespace ostrel {
namespace {

constexpr Duration kManifestTimeout = 20s;
constexpr qint64 kMaxManifestBytes = 1 << 20;
constexpr Duration kCheckInterval = 6h;

// Takes one closing slash off the site, as the paths bring their own: a site given with or without
// it yields the same address.
QUrl below(const QString& site, const QString& path) {
    return QUrl((site.endsWith(u'/') ? site.chopped(1) : site) + path);
}

}  // namespace

const Provider<UpdateSource> updateSourceProvider([](ProviderScope&) {
    return std::make_unique<UpdateSource>(
        UpdateSource{.updateSiteUrl = deployment::updateSiteUrl,
                     .installed = {deployment::version, deployment::buildNumber}});
});

const Provider<HttpClient> updateHttpClientProvider([](ProviderScope& scope) {
    return std::make_unique<NetworkHttpClient>(scope.get(clockProvider));
});

const Provider<UpdateController> updateControllerProvider([](ProviderScope& scope) {
    return std::make_unique<UpdateController>(scope.get(updateSourceProvider), scope.get(updatePrefsProvider),
                                              scope.get(updateHttpClientProvider), scope.get(clockProvider));
});

QUrl UpdateSource::manifestUrl() const {
    return below(updateSiteUrl, "/version.json");
}

QUrl UpdateSource::downloadPageUrl() const {
    return below(updateSiteUrl, "/download/");
}

UpdateController::UpdateController(UpdateSource source, UpdatePrefsController& prefs, HttpClient& http,
                                   Clock& clock)
    : _source(std::move(source)), _prefs(prefs), _http(http), _clock(clock) {
    // A dismissal or the switch for automatic checks alters the banner without touching the
    // status, so the preferences' signal is passed on.
    connect(&prefs, &UpdatePrefsController::changed, this, &UpdateController::changed);
}

std::optional<ReleaseInfo> UpdateController::bannerRelease() const {
    const UpdatePrefs prefs = _prefs.prefs();
    // An empty dismissedBuild compares less than a build number, so it hides nothing. With 120
    // dismissed, 120 and older stay hidden and 121 shows.
    if (!_status.available || !prefs.checkAutomatically || prefs.dismissedBuild >= _status.available->build) {
        return std::nullopt;
    }
    return _status.available;
}

Task<> UpdateController::checkNow() {
    if (!supported() || _status.checking) co_return;
    // Set before the first suspension, so that a second call made during the request returns at
    // once.
    _status.checking = true;
    _status.error = nullptr;
    emit changed();
    try {
        const ReleaseInfo release = co_await fetchManifest();
        const bool offered =
            release.downloads.contains(_source.platform) && isNewerRelease(_source.installed, release);
        // Assigning a whole new status also puts checking back to false and clears the error,
        // since neither is named here.
        _status = {.latest = release,
                   .available = offered ? std::optional(release) : std::nullopt,
                   .checkedAt = _clock.now()};
        _prefs.markChecked(*_status.checkedAt);
    } catch (const std::exception&) {
        // Only these two fields change: an earlier release stays on offer, and checkedAt still
        // tells of the last success, so a failure does not put off the next automatic check.
        _status.checking = false;
        _status.error = std::current_exception();
    }
    emit changed();
}

Task<> UpdateController::maybeCheck() {
    const UpdatePrefs prefs = _prefs.prefs();
    // A success in this process goes before the stored one, which serves the first check after a
    // start. With neither, a check is due.
    const auto last = _status.checkedAt ? _status.checkedAt : prefs.lastCheck;
    const bool due = !last || Duration(last->msecsTo(_clock.now())) >= kCheckInterval;
    if (prefs.checkAutomatically && due) co_await checkNow();
}

Task<ReleaseInfo> UpdateController::fetchManifest() {
    const HttpResponse response = co_await _http.send({.url = _source.manifestUrl(),
                                                       .headers = {{"Accept", "application/json"}},
                                                       .totalTimeout = kManifestTimeout,
                                                       .maxBodyBytes = kMaxManifestBytes});
    if (response.status != 200) throw Error("HTTP " + QString::number(response.status));
    const auto release = ReleaseInfo::fromJson(Json::parse(response.body));
    if (!release) throw JsonError("version.json is not a release manifest");
    co_return *release;
}

}  // namespace ostrel
