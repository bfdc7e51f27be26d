/*
 * Keeps the theme settings in step with the preference store and offers them to QML. The setters
 * only write to the store; the new value comes back through the watch on the key prefix, which
 * reads all settings again and emits `changed` if they differ. A change of the system's mode emits
 * the same signal, since it can alter the shown palette without any change of settings.
 */
#include "core/theme/theme_controller.h"

#include "core/view/qml_scope.h"
#include "platform/preference_store.h"
#include "platform/system_appearance.h"

namespace ostrel {
namespace {

constexpr char kThemeIdKey[] = "ostrel.theme.id";
constexpr char kAccentKey[] = "ostrel.theme.accent";
constexpr char kFontScaleKey[] = "ostrel.theme.fontScale";
constexpr char kFollowSystemKey[] = "ostrel.theme.followSystem";

// NaN needs its own case: `std::clamp` would pass it through, and as it never equals itself, the
// settings would look changed at each comparison.
double clampedFontScale(double scale) {
    return std::isnan(scale) ? 1.0
                             : std::clamp(scale, ThemeSettings::kMinFontScale, ThemeSettings::kMaxFontScale);
}

}  // namespace

const Provider<ThemeController> themeControllerProvider([](ProviderScope& scope) {
    return std::make_unique<ThemeController>(scope.get(sharedPreferencesProvider),
                                             scope.get(systemAppearanceProvider));
});

ThemeController::ThemeController(PreferenceStore& preferences, SystemAppearance& system)
    : _preferences(preferences), _system(system), _settings(read()) {
    // The prefix must match that of all the keys above, or a changed setting would go unnoticed.
    preferences.watch("ostrel.theme.", this, [this] {
        if (assign(_settings, read())) emit changed();
    });
    connect(&system.isDark(), &ObservableBase::changed, this, &ThemeController::changed);
}

ThemeController* ThemeController::create(QQmlEngine* engine, QJSEngine*) {
    return singletonFrom(*engine, themeControllerProvider);
}

AppPalette ThemeController::shownPalette() const {
    return _settings.paletteFor(_system.isDark().get() ? Brightness::dark : Brightness::light);
}

// Built for each call, since the accent is part of every entry.
QVariantList ThemeController::palettes() const {
    QVariantList list;
    for (const AppPalette& palette : kPalettes)
        list.append(QVariant::fromValue(resolvePalette(palette.id, accentId())));
    return list;
}

QVariantList ThemeController::accents() const {
    QVariantList list;
    for (const AccentOption& option : kAccents) list.append(QVariant::fromValue(option));
    return list;
}

// An unknown id is replaced by the default before it is compared and stored, so the store receives
// known ids only. Setting the present value writes nothing.
void ThemeController::setThemeId(const QString& id) {
    if (const QString& known = paletteById(id).id; known != themeId())
        _preferences.setString(kThemeIdKey, known);
}

void ThemeController::setAccentId(const QString& id) {
    if (const QString& known = accentById(id).id; known != accentId())
        _preferences.setString(kAccentKey, known);
}

// Compared after clamping: asking for 2.0 when the scale is already 1.35 writes nothing.
void ThemeController::setFontScale(double scale) {
    if (const double clamped = clampedFontScale(scale); clamped != fontScale())
        _preferences.setDouble(kFontScaleKey, clamped);
}

void ThemeController::setFollowSystem(bool follow) {
    if (follow != followSystem()) _preferences.setBool(kFollowSystemKey, follow);
}

// Stored values get the same checks as new ones. A missing id goes the way of an unknown one and
// gives the default.
ThemeSettings ThemeController::read() const {
    return {.themeId = paletteById(_preferences.getString(kThemeIdKey).value_or(QString())).id,
            .accentId = accentById(_preferences.getString(kAccentKey).value_or(QString())).id,
            .fontScale = clampedFontScale(_preferences.getDouble(kFontScaleKey).value_or(1.0)),
            .followSystem = _preferences.getBool(kFollowSystemKey).value_or(false)};
}

}  // namespace ostrel
