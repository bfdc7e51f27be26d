/*
 * Follows the theme settings and the motion preferences and turns them into what the views show.
 * When the controller reports a change, `followSettings` takes the new font scale at once and
 * moves the palette from the shown colours to the target, either in a timed blend or in one step
 * under reduced motion. Each step of the blend rewrites `_shown` and emits `changed`, which makes
 * bound views read their colours again.
 */
#include "core/theme/theme.h"

#include <QFontMetricsF>

#include "core/prefs/effects_prefs.h"
#include "core/theme/assets.h"
#include "core/theme/theme_controller.h"
#include "core/view/qml_scope.h"
#include "platform/system_appearance.h"

namespace ostrel {
namespace {

constexpr int kBlendMilliseconds = 200;
// Compared with the base size, before the font scale, so a style keeps its spacing whatever scale
// the user picks.
constexpr int kTightFromSize = 24;
constexpr qreal kTightLetterSpacing = -0.4;

AppPalette blended(const AppPalette& from, const AppPalette& to, qreal progress) {
    // Starting from `to` means that the id, the name, the brightness and the status colours switch
    // at the first step. Only the colours listed below are mixed, so a new palette colour has to
    // be added there to fade with the rest.
    AppPalette result = to;
    for (const auto color :
         {&AppPalette::background, &AppPalette::surface1, &AppPalette::surface2, &AppPalette::surface3,
          &AppPalette::surface4, &AppPalette::text, &AppPalette::textSecondary, &AppPalette::textMuted,
          &AppPalette::accent, &AppPalette::onAccent, &AppPalette::otherBubble}) {
        result.*color = colorOver(to.*color, progress, from.*color);
    }
    return result;
}

}  // namespace

const Provider<Theme> themeProvider([](ProviderScope& scope) {
    return std::make_unique<Theme>(scope.get(themeControllerProvider), scope.get(effectsPrefsProvider),
                                   scope.get(systemAppearanceProvider));
});

Theme::Theme(ThemeController& controller, EffectsPrefsController& effects, SystemAppearance& system)
    : _controller(controller),
      _effects(effects),
      _system(system),
      _target(controller.shownPalette()),
      _shown(_target),
      _fontScale(controller.settings().fontScale) {
    _blend.setStartValue(0.0);
    _blend.setEndValue(1.0);
    _blend.setDuration(kBlendMilliseconds);
    connect(&_blend, &QVariantAnimation::valueChanged, this, [this](const QVariant& progress) {
        _shown = blended(_origin, _target, progress.toReal());
        emit changed();
    });
    connect(&controller, &ThemeController::changed, this, &Theme::followSettings);
    connect(&effects, &EffectsPrefsController::changed, this, &Theme::refreshMotion);
    system.reducesMotion().watch(this, [this](bool) { refreshMotion(); });
}

// QML calls this to get its singleton, as the engine can't supply the constructor's arguments.
Theme* Theme::create(QQmlEngine* engine, QJSEngine*) {
    return singletonFrom(*engine, themeProvider);
}

QString Theme::fontFamily() const {
    return textFontFamily();
}

// The sizes come from `style`, so they include the font scale of the moment; sizes under a later
// scale aren't covered.
void Theme::loadFonts() const {
    for (const TextStyle& style :
         {displayLarge(), displayMedium(), displaySmall(), headlineLarge(), headlineMedium(), headlineSmall(),
          titleLarge(), titleMedium(), titleSmall(), bodyLarge(), bodyMedium(), bodySmall(), labelLarge(),
          labelMedium(), labelSmall()}) {
        QFont font(fontFamily());
        font.setPixelSize(style.pixelSize());
        font.setWeight(QFont::Weight(style.weight));
        QFontMetricsF(font).height();  // a font is loaded for its first measure
    }
}

// The list must not be empty.
QString Theme::codeFontFamily() const {
    return codeFontFamilies().first();
}

// Base 15 at scale 1.35 gives 20.25. Base 24 at scale 0.85 gives 20.4 and still gets the tight
// spacing.
TextStyle Theme::style(int baseSize, int weight, const QColor& color) const {
    return {.size = baseSize * _fontScale,
            .weight = weight,
            .letterSpacing = baseSize >= kTightFromSize ? kTightLetterSpacing : 0,
            .color = color};
}

void Theme::followSettings() {
    _fontScale = _controller.settings().fontScale;
    if (assign(_target, _controller.shownPalette())) {
        _blend.stop();
        // The blend starts from what is on screen, so a change in the middle of a blend goes on
        // from the mixed colours without a jump. It must be set before the start, since each step
        // mixes from it.
        _origin = _shown;
        if (_reduceMotion) {
            _shown = _target;
        } else {
            _blend.start();
        }
    }
    // Needed even if the palette is the same, because the font scale may have changed.
    emit changed();
}

// Either source is enough to reduce motion; the user's preference can't switch animations back on
// while the system asks for none.
void Theme::refreshMotion() {
    if (assign(_reduceMotion, _effects.prefs().reduceMotion || _system.reducesMotion().get()))
        emit reduceMotionChanged();
}

}  // namespace ostrel
