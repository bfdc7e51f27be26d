/*
 * Shows a card for an available release and keeps looking for one: once shortly after
 * construction, every hour, and on each change to the resumed state. A check hands nothing back
 * here; a change signalled by the update controller leads to followRelease(), which refreshes the
 * card, resumes a waiting installation and may announce the release. _knownBuild holds the build
 * last seen, so a change signal that leaves the build as it was announces nothing.
 */
#include "features/rooms/cards/update_banner.h"

#include "base/event_loop.h"
#include "core/notifications/notification_service.h"
#include "core/update/release_download.h"
#include "core/update/update_prefs.h"
#include "features/rooms/cards/card_strings.h"
#include "platform/main_window.h"

namespace ostrel {
namespace {

constexpr Duration kCheckInterval = 1h;

std::optional<qint64> buildOf(const std::optional<ReleaseInfo>& release) {
    return release ? std::optional(release->build) : std::nullopt;
}

}  // namespace

UpdateBanner::UpdateBanner(Services services)
    : _services(services), _knownBuild(buildOf(services.updates.bannerRelease())), _hourly(services.clock) {
    connect(&services.updates, &UpdateController::changed, this, &UpdateBanner::followRelease);
    connect(&services.lifecycle, &ObservableBase::changed, this, [this] {
        if (_services.lifecycle.get() == Lifecycle::resumed) check();
    });
    _hourly.startRepeating(kCheckInterval, [this] { check(); });
    post(*this, [this] { check(); });
    // A release may be known already at construction, so the card and the waiting installation are
    // handled here without waiting for a change signal.
    refresh();
    resumeInstall();
}

void UpdateBanner::act() {
    if (const auto release = _services.updates.bannerRelease())
        _services.download.openReleaseDownload(*release);
}

void UpdateBanner::dismiss() {
    if (_knownBuild) _services.prefs.dismiss(*_knownBuild);
}

CardContent UpdateBanner::describe() const {
    const auto release = _services.updates.bannerRelease();
    if (!release) return {};
    const CardStrings texts;
    // The key carries the build, so build 412 gives "update-banner-412" and another build gets
    // another key.
    return {.key = "update-banner-" + QString::number(release->build),
            .icon = "system_update",
            .title = texts.updateAvailable(release->version),
            .message = release->notesFor(Strings::current().languageCode()).value(0, texts.updateHint()),
            .actionLabel = _services.download.updateActionLabel(*release),
            .dismissible = true};
}

Detached UpdateBanner::check() {
    co_await _services.updates.maybeCheck();
}

void UpdateBanner::followRelease() {
    refresh();
    resumeInstall();
    const auto release = _services.updates.bannerRelease();
    if (assign(_knownBuild, buildOf(release)) && release) announce(*release);
}

void UpdateBanner::resumeInstall() {
    const auto& available = _services.updates.status().available;
    // The order of the two tests matters: without an available release the flag stays false, so
    // the single attempt is kept for the first call that sees one.
    if (!available || std::exchange(_resumeChecked, true)) return;
    if (_services.prefs.takeInstallAfterPermission() == available->build)
        _services.download.openReleaseDownload(*available, ReleaseDownloadAction::Start::atOnce);
}

// Takes the release by value because the coroutine can outlive the caller's local while it is
// suspended.
Detached UpdateBanner::announce(ReleaseInfo release) {
    if (_services.prefs.prefs().notifiedBuild >= release.build) co_return;
    if (_services.lifecycle.get() != Lifecycle::resumed) {
        const CardStrings texts;
        try {
            co_await _services.notifications.showAppUpdate({.build = static_cast<int>(release.build),
                                                            .title = texts.updateNoticeTitle(release.version),
                                                            .body = texts.updateNoticeBody()});
        } catch (const std::exception& error) {
            qWarning("Ostrel: update notification failed (%s)", error.what());
        }
    }
    // Reached also when the app is resumed or the notification has failed, so this build is not
    // announced later in either case.
    _services.prefs.markNotified(release.build);
}

}  // namespace ostrel
