/*
 * Provides the texts and rows of the about page. The texts are made anew at each read, while the
 * legal rows are stored with finished texts and have to be rebuilt for another language. The id of
 * a legal row decides what a tap does: the fixed id of the licences leads to a page of the app,
 * and any other is an address for the launcher.
 */
#include "features/settings/about/about_controller.h"

#include "core/overlays/overlays.h"
#include "core/router/locations.h"
#include "core/router/router.h"
#include "core/utils/describe_error.h"
#include "features/settings/about/about_strings.h"
#include "matrix/client.h"
#include "platform/launcher.h"

namespace ostrel {
namespace {

constexpr QLatin1String kLicencesRow("licences");
constexpr QLatin1String kToolkitSite("https://www.qt.io/");

QString logLocation() {
    return settingsLocation("about") + "/protokoll";
}

/// A row that opens `path` on `site`; its id is that address. Without a site it says so.
SettingsRow linkRow(const QString& icon, const QString& title, const QUrl& site, const QString& path) {
    // There is no address to build, so the bare path serves as the id, and the row cannot be
    // tapped.
    if (site.isEmpty()) return {path, icon, title, AboutStrings().noAddress(), false};
    // The paths given here start with a slash and so replace the site's own path: "/latest/" on a
    // site under "/docs/" leads to "/latest/", not to "/docs/latest/".
    const QUrl address = site.resolved(QUrl(path));
    return {address.toString(), icon, title, site.host()};
}

SettingsRow operatorRow(const QString& icon, const QString& title, const QUrl& site, const QString& page) {
    // The address ends in a slash, while the subtitle shows the host and the page without it. If
    // the row has no address, its subtitle is the notice, and nothing may be appended.
    SettingsRow row = linkRow(icon, title, site, page + u'/');
    if (row.tappable) row.subtitle += page;
    return row;
}

}  // namespace

QString versionLine(Strings strings, const QStringList& versions) {
    const AboutStrings texts(strings);
    // Names the newest version and counts the others: of three versions it gives the last one and
    // 2.
    return versions.isEmpty() ? texts.noVersions()
                              : texts.supports(versions.last(), static_cast<int>(versions.size()) - 1);
}

AboutController::AboutController(Services services, UpdatesSectionController::Services updates,
                                 QUrl specificationSite)
    : _services(std::move(services)),
      _source(updates.source),
      _specificationSite(std::move(specificationSite)),
      _updates(updates) {
    connect(_services.versions.get(), &ObservableBase::changed, this, &AboutController::changed);
    // The signal alone would not do, because it makes QML read the properties again but leaves the
    // texts inside the legal rows as they are.
    Strings::installed().watch(this, [this](Strings) {
        refreshLegalRows();
        emit changed();
    });
}

QString AboutController::version() const {
    return AboutStrings().version(_source.installed.version, static_cast<int>(_source.installed.build));
}

QString AboutController::homeserver() const {
    const QString host = _services.client.homeserver().host();
    return host.isEmpty() ? AboutStrings().notConnected() : host;
}

QString AboutController::homeserverVersions() const {
    // An answer is preferred to an error. With neither, the row says that the versions are still
    // being checked.
    if (const auto& answer = _services.versions->value())
        return versionLine(Strings::current(), answer->versions);
    const auto& error = _services.versions->error();
    return error ? describeError(error) : AboutStrings().checkingVersions();
}

bool AboutController::hasLog() const {
    return _services.router.knows(logLocation());
}

void AboutController::showLog() {
    _services.router.push(logLocation());
}

void AboutController::openLegalRow(const QString& id) {
    // Has to be compared first, since this id is not an address.
    if (id == kLicencesRow) return _services.router.push(settingsLocation("about") + "/licences");
    if (!_services.launcher.openUrl(QUrl(id)))
        _services.overlays.showInfoSnack(AboutStrings().couldNotOpen(id));
}

void AboutController::refreshLegalRows() {
    const AboutStrings texts;
    // Without this address the operator's rows show only the notice. The licences and the last two
    // rows do not depend on it.
    const QUrl site(_source.updateSiteUrl);
    _legalRows.setRows({
        operatorRow("gavel", texts.terms(), site, "/nutzungsbedingungen"),
        operatorRow("privacy_tip_outlined", texts.privacyPolicy(), site, "/datenschutz"),
        operatorRow("badge_outlined", texts.legalNotice(), site, "/impressum"),
        {kLicencesRow, "article_outlined", texts.licences(), texts.licencesSummary()},
        operatorRow("code", texts.sourceCode(), site, "/quellcode"),
        linkRow("menu_book", texts.matrixSpecification(), _specificationSite, "/latest/"),
        linkRow("widgets_outlined", texts.builtWith("Qt"), QUrl(kToolkitSite), "/"),
    });
}

}  // namespace ostrel
