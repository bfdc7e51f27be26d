/*
 * Declares the controller behind the row of the update check and the switch for automatic checks.
 * It stores no state besides its services: the getters ask the update controller or the
 * preferences each time, and `changed` tells QML to read them again.
 */
#pragma once

#include "core/update/update_controller.h"
#include "features/settings/settings_row.h"

namespace ostrel {

class ReleaseDownloadAction;

/// The state of the update check as one row, and its switch.
class UpdatesSectionController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(bool isSupported READ isSupported CONSTANT FINAL)
    Q_PROPERTY(ostrel::SettingsRow status READ status NOTIFY changed FINAL)
    Q_PROPERTY(bool isChecking READ isChecking NOTIFY changed FINAL)
    Q_PROPERTY(bool offersDownload READ offersDownload NOTIFY changed FINAL)
    Q_PROPERTY(QString releaseNotes READ releaseNotes NOTIFY changed FINAL)
    Q_PROPERTY(bool checkAutomatically READ checkAutomatically NOTIFY changed FINAL)

public:
    // Held by reference, so all of these must outlive the controller.
    struct Services {
        const UpdateSource& source;
        UpdateController& updates;
        UpdatePrefsController& prefs;
        ReleaseDownloadAction& download;
        Clock& clock;
    };

    explicit UpdatesSectionController(Services services);

    // A constant property for QML, so the answer must stay the same while the controller lives.
    bool isSupported() const { return _services.updates.supported(); }
    SettingsRow status() const;
    bool isChecking() const { return _services.updates.status().checking; }
    // False during a check even if a release is known, to agree with status(), which then shows
    // the check.
    bool offersDownload() const { return !isChecking() && _services.updates.status().available; }
    /// Of the available release; empty without any.
    QString releaseNotes() const;
    /// What a tap on the status row does.
    Q_INVOKABLE void activate();

    bool checkAutomatically() const;
    // Stores nothing here; the preferences' own signal comes back as `changed`.
    Q_INVOKABLE void setCheckAutomatically(bool on);

signals:
    void changed();

private:
    Services _services;
};

}  // namespace ostrel
