/*
 * Publishes dark mode and reduced motion as observables. `refresh` reads both anew, once at
 * construction and then whenever Qt reports a change of application state or, from Qt 6.5, of
 * colour scheme.
 */
#include "platform/system_appearance.h"

#include <QGuiApplication>
#include <QPalette>
#include <QStyleHints>

namespace ostrel {

const Provider<SystemAppearance> systemAppearanceProvider([](ProviderScope&) {
    return std::make_unique<SystemAppearance>();
});

SystemAppearance::SystemAppearance() {
    // Whoever changes these settings does so in another window, and then comes back.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, &SystemAppearance::refresh);
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    connect(QGuiApplication::styleHints(), &QStyleHints::colorSchemeChanged, this,
            &SystemAppearance::refresh);
#endif
    refresh();
}

void SystemAppearance::refresh() {
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    _isDark.set(QGuiApplication::styleHints()->colorScheme() == Qt::ColorScheme::Dark);
#else
    const QPalette palette = QGuiApplication::palette();
    // Dark means a background darker than its text: lightness 30 under 220 is dark, while equal
    // values count as light.
    _isDark.set(palette.window().color().lightness() < palette.windowText().color().lightness());
#endif
    _reducesMotion.set(animationsAreOff());
}

}  // namespace ostrel
