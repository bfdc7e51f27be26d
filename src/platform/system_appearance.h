#pragma once

#include "base/observable.h"
#include "base/provider.h"

namespace ostrel {

/// How the user has set up the desktop to look and move.
class SystemAppearance : public QObject {
public:
    SystemAppearance();

    Observable<bool>& isDark() { return _isDark; }
    Observable<bool>& reducesMotion() { return _reducesMotion; }

private:
    void refresh();

    // Qt does not know this setting; each system has its own.
    static bool animationsAreOff();

    Observable<bool> _isDark;
    Observable<bool> _reducesMotion;
};

extern const Provider<SystemAppearance> systemAppearanceProvider;

}  // namespace ostrel
