#include "platform/system_appearance.h"

#include <QSettings>
#include <QStandardPaths>

namespace ostrel {

/// The desktops share no such setting; GTK's is the one that most of them write.
bool SystemAppearance::animationsAreOff() {
    const QString path =
        QStandardPaths::locate(QStandardPaths::GenericConfigLocation, "gtk-3.0/settings.ini");
    return !path.isEmpty() &&
           !QSettings(path, QSettings::IniFormat).value("Settings/gtk-enable-animations", true).toBool();
}

}  // namespace ostrel
