/*
 * Builds the first settings page: who is signed in, three lists of rows and the reactions to taps.
 * Changes of theme, locale, app lock, devices, AI port and scheduled messages lead to
 * refreshRows(), which rebuilds the lists from the settings registry, with summaryOf() supplying
 * the line about each page's state. Profile changes are passed on as profileChanged, and changes
 * of the reports and bridges as portsChanged, without touching the rows. A tap comes back through
 * open() with the id that the row was given.
 */
#include "features/settings/home/settings_home_controller.h"

#include "core/l10n/locale_controller.h"
#include "core/lock/app_lock.h"
#include "core/matrix/display_names.h"
#include "core/matrix/mxc_image.h"
#include "core/matrix/own_profile.h"
#include "core/onboarding/onboarding_state.h"
#include "core/ports/ai_port.h"
#include "core/ports/bridge_port.h"
#include "core/ports/report_port.h"
#include "core/ports/scheduled_messages_port.h"
#include "core/router/locations.h"
#include "core/router/router.h"
#include "core/theme/theme_controller.h"
#include "features/settings/data/account_state_strings.h"
#include "features/settings/home/settings_home_strings.h"
#include "features/settings/settings_registry.h"
#include "matrix/client.h"
#include "matrix/crypto/crypto.h"

namespace ostrel {
namespace {

// Ids of the two rows that have no page id in the lists below. refreshRows() puts them into the
// rows and open() compares against them, so both sides have to use these constants.
constexpr QLatin1String kReplayRow("replay");
constexpr QLatin1String kScheduledRow("scheduled");

}  // namespace

SettingsHomeController::SettingsHomeController(Services services, SignOutController::Services signOut)
    : _services(std::move(services)), _signOut(signOut), _bridgeNetworks(_services.bridges.networkTiles()) {
    const auto refresh = [this] { refreshRows(); };
    connect(&_services.profile, &ObservableBase::changed, this, &SettingsHomeController::profileChanged);
    connect(&_services.theme, &ThemeController::changed, this, refresh);
    connect(&_services.locale, &LocaleController::changed, this, refresh);
    connect(&_services.appLock, &AppLockController::changed, this, refresh);
    connect(_services.devices.get(), &ObservableBase::changed, this, refresh);
    connect(&_services.ai, &Port::changed, this, refresh);
    connect(&_services.scheduled, &Port::changed, this, refresh);
    connect(&_services.reports, &Port::changed, this, &SettingsHomeController::portsChanged);
    // QML reads `_bridgeNetworks` directly as a MEMBER property, so the new tiles must be in place
    // before the signal goes out. The other way round, bindings would read the old ones.
    connect(&_services.bridges, &Port::changed, this, [this] {
        _bridgeNetworks = _services.bridges.networkTiles();
        emit portsChanged();
    });
    // Rows hold their titles and summaries as finished text, so a change of the installed strings
    // calls for a rebuild.
    Strings::installed().watch(this, [this](Strings) { refreshRows(); });
}

QString SettingsHomeController::displayName() const {
    return ownDisplayName(_services.client, _services.profile.get());
}

QString SettingsHomeController::userId() const {
    return _services.client.userId().toString();
}

// An empty URL stands for a profile that is not there yet; profileChanged makes QML ask again.
QUrl SettingsHomeController::avatar() const {
    const auto& profile = _services.profile.get();
    return profile ? avatarSource(_services.client, profile->avatarUrl) : QUrl();
}

bool SettingsHomeController::hasAccountPage() const {
    return findSettingsEntry(u"account")->isAvailable(_services.router);
}

bool SettingsHomeController::canReportProblem() const {
    return _services.reports.isInstalled();
}

// The two special rows are matched before the registry is searched. An id that is found nowhere
// does nothing.
void SettingsHomeController::open(const QString& id) {
    if (id == kReplayRow) return replayOnboarding();
    if (id == kScheduledRow) {
        _services.scheduled.showAll();
        return;
    }
    if (const SettingsEntry* page = findSettingsEntry(id))
        page->open(_services.router, _services.overlays, _services.locale);
}

Detached SettingsHomeController::reportProblem() {
    return canReportProblem() ? _services.reports.reportProblem() : Detached();
}

// Replaces all three lists as a whole, so it can run after any change without leaving stale rows.
// The order of the ids is the order on the page.
void SettingsHomeController::refreshRows() {
    _accountRows.setRows(
        rowsFor({"account", "appearance", "language", "notifications", "hidden", "chat", "insights", "ai"}));
    _securityRows.setRows(rowsFor({"sessions", "security", "lock", "permissions"}));

    const SettingsHomeStrings texts;
    std::vector<SettingsRow> about = rowsFor({"about"});
    // The tour gets a row only if the router has its location, since replayOnboarding() ends by
    // going there.
    if (_services.router.knows(kOnboardingLocation)) {
        about.push_back({kReplayRow, "replay", texts.replayTour(), texts.replayTourSummary()});
    }
    if (_services.scheduled.isInstalled()) {
        about.push_back({kScheduledRow, "schedule_send", texts.scheduledMessages(),
                         texts.scheduledCount(_services.scheduled.waitingCount())});
    }
    _aboutRows.setRows(std::move(about));
}

// Skips pages that are not available with this router. Each id must exist in the registry, because
// the result of the lookup is dereferenced unchecked, unlike in open().
std::vector<SettingsRow> SettingsHomeController::rowsFor(const QStringList& pageIds) const {
    std::vector<SettingsRow> rows;
    for (const QString& id : pageIds) {
        const SettingsEntry& page = *findSettingsEntry(id);
        if (page.isAvailable(_services.router))
            rows.push_back({id, page.icon, page.title(Strings::current()), summaryOf(page)});
    }
    return rows;
}

// Each condition pairs a page with the state it needs, and whatever does not match falls through
// to the page's fixed subtitle. With three devices loaded, "sessions" gives sessionCount(3);
// before they are loaded it gives the subtitle.
QString SettingsHomeController::summaryOf(const SettingsEntry& page) const {
    const SettingsHomeStrings texts;
    const ThemeSettings& theme = _services.theme.settings();
    const AppLockSettings lock = _services.appLock.settings();
    const std::optional<QString> aiModel = _services.ai.model();
    const auto& devices = _services.devices->value();

    if (page.id == "appearance")
        return texts.themeSummary(theme.palette().name, accentById(theme.accentId).name);
    if (page.id == "language") return _services.locale.choiceLabel();
    if (page.id == "ai" && aiModel) return texts.suggestionsOn(*aiModel);
    if (page.id == "sessions" && devices) return texts.sessionCount(static_cast<int>(devices->size()));
    if (page.id == "security" && !matrix::Crypto::of(_services.client))
        return AccountStateStrings().encryptionUnavailable();
    if (page.id == "lock" && lock.enabled) return texts.pinRequired(lockDelayLabel(lock.delay));
    return page.subtitle(Strings::current());
}

// The router is bound to a local reference so that the last line does not read `_services` after
// the page has ended.
void SettingsHomeController::replayOnboarding() {
    // The step comes first, because marking the flow as needed already opens it, and ends this page.
    Router& router = _services.router;
    _services.onboardingStep.goTo(OnboardingStep::welcome);
    _services.needsOnboarding.markNeeded();
    router.go(kOnboardingLocation);
}

}  // namespace ostrel
