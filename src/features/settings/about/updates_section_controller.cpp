/*
 * Sums up the update check in one row and carries out what that row offers. status() returns the
 * first case that applies, so the order of its checks decides what is shown when several hold.
 * activate() goes by the same state to choose between a download and a new check. Changes of the
 * check, its preferences or the language all end in one signal.
 */
#include "features/settings/about/updates_section_controller.h"

#include "core/update/release_download.h"
#include "core/update/update_prefs.h"
#include "core/utils/describe_error.h"
#include "core/utils/format.h"
#include "features/settings/about/about_strings.h"

namespace ostrel {

UpdatesSectionController::UpdatesSectionController(Services services) : _services(services) {
    connect(&services.updates, &UpdateController::changed, this, &UpdatesSectionController::changed);
    connect(&services.prefs, &UpdatePrefsController::changed, this, &UpdatesSectionController::changed);
    Strings::installed().watch(this, [this](Strings) { emit changed(); });
}

SettingsRow UpdatesSectionController::status() const {
    const AboutStrings texts;
    const UpdateStatus& status = _services.updates.status();
    const QString icon = "system_update_alt";

    if (!isSupported())
        return {
            .icon = icon, .title = texts.noUpdateCheck(), .subtitle = texts.noAddress(), .tappable = false};
    // Precedes the results, so a running check hides an earlier release or error, and a tap cannot
    // start a second one.
    if (status.checking) return {.icon = icon, .title = texts.checking(), .tappable = false};
    if (status.available)
        return {.icon = icon,
                .title = texts.available(status.available->version),
                .subtitle = texts.tapToDownload()};
    if (status.error)
        return {
            .icon = "sync_problem", .title = texts.checkFailed(), .subtitle = describeError(status.error)};
    // Neither a release nor an error is known, so the row offers a check and names the host that
    // it would ask.
    if (!status.latest)
        return {.icon = icon,
                .title = texts.check(),
                .subtitle = texts.asksHost(_services.source.manifestUrl().host())};

    SettingsRow upToDate{.icon = "verified_outlined", .title = texts.upToDate()};
    // The time in the status comes first, then the stored one. With neither, the subtitle stays
    // empty.
    if (const auto time = status.checkedAt ? status.checkedAt : _services.prefs.prefs().lastCheck) {
        upToDate.subtitle =
            texts.lastChecked(formatRelativeTime(*time, _services.clock.now(), Strings::current()));
    }
    return upToDate;
}

QString UpdatesSectionController::releaseNotes() const {
    const auto& release = _services.updates.status().available;
    const QStringList notes = release ? release->notesFor(Strings::current().languageCode()) : QStringList();
    // Also covers the case without a release, so `release` is set in the line below.
    if (notes.isEmpty()) return {};
    // The separator stands only between the parts, so each note gets a bullet and the heading
    // none.
    return (QStringList{AboutStrings().newIn(release->version)} + notes).join("\n• ");
}

void UpdatesSectionController::activate() {
    // Asks the row itself, so that a tap does nothing during a check or where checks are not
    // supported.
    if (!status().tappable) return;
    if (offersDownload()) {
        _services.download.openReleaseDownload(*_services.updates.status().available);
    } else {
        _services.updates.checkNow().detach();
    }
}

bool UpdatesSectionController::checkAutomatically() const {
    return _services.prefs.prefs().checkAutomatically;
}

void UpdatesSectionController::setCheckAutomatically(bool on) {
    _services.prefs.setCheckAutomatically(on);
}

}  // namespace ostrel
