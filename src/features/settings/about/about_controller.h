/*
 * Declares the controller of the about page, which gives QML its texts and rows and takes the taps
 * on them. A single signal covers both an answer about the server's versions and a change of
 * language. The updates section and the legal rows are members handed out by pointer, so they live
 * exactly as long as the controller.
 */
#pragma once

#include "core/l10n/catalogue.h"
#include "features/settings/about/updates_section_controller.h"
#include "features/settings/data/account_state.h"

namespace ostrel {

class Launcher;
class Overlays;
class Router;

/// What the homeserver's row says about `versions`, the newest of which is the last.
QString versionLine(Strings strings, const QStringList& versions);

/// The about page: version, updates, homeserver and legal links.
class AboutController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(QString version READ version NOTIFY changed FINAL)
    Q_PROPERTY(ostrel::UpdatesSectionController* updates READ updates CONSTANT FINAL)
    Q_PROPERTY(QString homeserver READ homeserver NOTIFY changed FINAL)
    Q_PROPERTY(QString homeserverVersions READ homeserverVersions NOTIFY changed FINAL)
    Q_PROPERTY(bool hasLog READ hasLog CONSTANT FINAL)
    Q_PROPERTY(QAbstractListModel* legalRows READ legalRows CONSTANT FINAL)

public:
    struct Services {
        matrix::Client& client;
        // May be without an answer while the page is already shown; homeserverVersions() has a
        // text for that.
        std::shared_ptr<Fetched<matrix::ServerVersions>> versions;
        Router& router;
        Launcher& launcher;
        Overlays& overlays;
    };

    // `updates` serves twice: its source is kept for the version and the legal links, and the
    // whole of it goes to the updates section.
    AboutController(Services services, UpdatesSectionController::Services updates, QUrl specificationSite);

    QString version() const;
    UpdatesSectionController* updates() { return &_updates; }
    QString homeserver() const;
    QString homeserverVersions() const;

    bool hasLog() const;
    Q_INVOKABLE void showLog();

    QAbstractListModel* legalRows() { return &_legalRows; }
    Q_INVOKABLE void openLegalRow(const QString& id);

signals:
    void changed();

private:
    void refreshLegalRows();

    Services _services;
    // Only a reference, so the source must outlive this controller.
    const UpdateSource& _source;
    QUrl _specificationSite;
    UpdatesSectionController _updates;
    SettingsRows _legalRows;
};

}  // namespace ostrel
