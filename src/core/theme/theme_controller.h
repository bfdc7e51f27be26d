#pragma once

#include "base/provider.h"
#include "core/theme/palette.h"

namespace ostrel {

class PreferenceStore;
class SystemAppearance;

/// The user's choice of looks.
struct ThemeSettings {
    static constexpr double kMinFontScale = 0.85;
    static constexpr double kMaxFontScale = 1.35;

    QString themeId = "navy";
    QString accentId = "blue";
    double fontScale = 1.0;
    bool followSystem = false;

    /// The chosen palette, whatever mode the system is in.
    AppPalette palette() const { return resolvePalette(themeId, accentId); }
    AppPalette paletteFor(Brightness system) const {
        return resolvePalette(resolveThemeId(followSystem, system, themeId), accentId);
    }

    bool operator==(const ThemeSettings&) const = default;
};

/// Keeps the `ThemeSettings` in the preference store. Unknown ids and scales out of range are put right.
class ThemeController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString themeId READ themeId NOTIFY changed)
    Q_PROPERTY(QString accentId READ accentId NOTIFY changed)
    Q_PROPERTY(double fontScale READ fontScale NOTIFY changed)
    Q_PROPERTY(bool followSystem READ followSystem NOTIFY changed)
    Q_PROPERTY(ostrel::AppPalette shownPalette READ shownPalette NOTIFY changed)
    Q_PROPERTY(QVariantList palettes READ palettes NOTIFY changed)
    Q_PROPERTY(QVariantList accents READ accents CONSTANT)

public:
    ThemeController(PreferenceStore& preferences, SystemAppearance& system);
    static ThemeController* create(QQmlEngine* engine, QJSEngine*);

    const ThemeSettings& settings() const { return _settings; }
    QString themeId() const { return _settings.themeId; }
    QString accentId() const { return _settings.accentId; }
    double fontScale() const { return _settings.fontScale; }
    bool followSystem() const { return _settings.followSystem; }

    /// The palette for the system's present mode.
    AppPalette shownPalette() const;
    /// Every `AppPalette`, in the chosen accent.
    QVariantList palettes() const;
    /// Every `AccentOption`.
    QVariantList accents() const;

    Q_INVOKABLE void setThemeId(const QString& id);
    Q_INVOKABLE void setAccentId(const QString& id);
    Q_INVOKABLE void setFontScale(double scale);
    Q_INVOKABLE void setFollowSystem(bool follow);

signals:
    /// The settings or the system's mode.
    void changed();

private:
    ThemeSettings read() const;

    PreferenceStore& _preferences;
    SystemAppearance& _system;
    ThemeSettings _settings;
};

extern const Provider<ThemeController> themeControllerProvider;

}  // namespace ostrel
