#pragma once

#include <optional>

#include <QDateTime>
#include <QObject>

#include "base/provider.h"

namespace ostrel {

class PreferenceStore;

/// The build for which the user was sent to the system's permission page, in case the process ends meanwhile.
inline const QString kInstallAfterPermissionKey = QStringLiteral("ostrel.update.installAfterPermission");

struct UpdatePrefs {
    bool checkAutomatically = true;
    std::optional<qint64> dismissedBuild;  ///< The build whose banner the user closed.
    std::optional<qint64> notifiedBuild;   ///< The newest build that a notification has announced.
    std::optional<QDateTime> lastCheck;    ///< The end of the last successful check.
};

class UpdatePrefsController : public QObject {
    Q_OBJECT

public:
    explicit UpdatePrefsController(PreferenceStore& preferences);

    UpdatePrefs prefs() const;

    void setCheckAutomatically(bool on);
    void markChecked(const QDateTime& time);
    void dismiss(qint64 build);
    void markNotified(qint64 build);
    /// The build whose installation waited for the system's permission when Ostrel last ended, forgotten
    /// as it is read.
    std::optional<qint64> takeInstallAfterPermission();

signals:
    void changed();

private:
    PreferenceStore& _preferences;
};

extern const Provider<UpdatePrefsController> updatePrefsProvider;

}  // namespace ostrel
