/*
 * Declares the object through which QML reads colours, text styles and motion. Nearly every getter
 * computes its value from `_shown`, the palette on screen, which during a blend lies between
 * `_origin` and `_target`. The text styles add the font scale and are built anew on each read, so
 * they can't go stale. Two signals tell the bindings when to read again: `changed` for colours and
 * styles, `reduceMotionChanged` for motion.
 */
#pragma once

#include <QFont>
#include <QQmlEngine>
#include <QVariantAnimation>

#include "base/provider.h"
#include "core/theme/palette.h"

namespace ostrel {

// Held by reference only, so their headers are needed just in the source file.
class EffectsPrefsController;
class SystemAppearance;
class ThemeController;

/// How one kind of text is set. The size includes the user's font scale.
struct TextStyle {
    // Q_GADGET leaves the access private, hence the `public:` before the fields.
    Q_GADGET
    QML_VALUE_TYPE(textStyle)
    Q_PROPERTY(qreal size MEMBER size CONSTANT)
    Q_PROPERTY(int pixelSize READ pixelSize CONSTANT)
    Q_PROPERTY(int weight MEMBER weight CONSTANT)
    Q_PROPERTY(qreal letterSpacing MEMBER letterSpacing CONSTANT)
    Q_PROPERTY(QColor color MEMBER color CONSTANT)

public:
    // `Theme::style` fills these fields by name, so their order must match the one used there and
    // the struct must stay an aggregate.
    qreal size = 0;
    // A `QFont::Weight` as a plain number, which QML can read; `loadFonts` casts it back.
    int weight = 0;
    // Negative draws the letters closer together. It isn't multiplied by the font scale.
    qreal letterSpacing = 0;
    QColor color;

    // Fonts take whole pixels: base 15 at scale 0.85 is 12.75, so 13.
    int pixelSize() const { return qRound(size); }
    bool operator==(const TextStyle&) const = default;
};

/// What every view reads its colours, text styles and motion from. A new palette is blended in.
class Theme : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool isDark READ isDark NOTIFY changed FINAL)
    Q_PROPERTY(QColor background READ background NOTIFY changed FINAL)
    Q_PROPERTY(QColor surface1 READ surface1 NOTIFY changed FINAL)
    Q_PROPERTY(QColor surface2 READ surface2 NOTIFY changed FINAL)
    Q_PROPERTY(QColor surface3 READ surface3 NOTIFY changed FINAL)
    Q_PROPERTY(QColor surface4 READ surface4 NOTIFY changed FINAL)
    Q_PROPERTY(QColor text READ text NOTIFY changed FINAL)
    Q_PROPERTY(QColor textSecondary READ textSecondary NOTIFY changed FINAL)
    Q_PROPERTY(QColor textMuted READ textMuted NOTIFY changed FINAL)
    Q_PROPERTY(QColor accent READ accent NOTIFY changed FINAL)
    Q_PROPERTY(QColor accentText READ accentText NOTIFY changed FINAL)
    Q_PROPERTY(QColor accentTint READ accentTint NOTIFY changed FINAL)
    Q_PROPERTY(QColor ownBubble READ ownBubble NOTIFY changed FINAL)
    Q_PROPERTY(QColor otherBubble READ otherBubble NOTIFY changed FINAL)
    Q_PROPERTY(QColor success READ success NOTIFY changed FINAL)
    Q_PROPERTY(QColor warning READ warning NOTIFY changed FINAL)
    Q_PROPERTY(QColor danger READ danger NOTIFY changed FINAL)
    Q_PROPERTY(ostrel::TextStyle displayLarge READ displayLarge NOTIFY changed FINAL)
    Q_PROPERTY(ostrel::TextStyle displayMedium READ displayMedium NOTIFY changed FINAL)
    Q_PROPERTY(ostrel::TextStyle displaySmall READ displaySmall NOTIFY changed FINAL)
    Q_PROPERTY(ostrel::TextStyle headlineLarge READ headlineLarge NOTIFY changed FINAL)
    Q_PROPERTY(ostrel::TextStyle headlineMedium READ headlineMedium NOTIFY changed FINAL)
    Q_PROPERTY(ostrel::TextStyle headlineSmall READ headlineSmall NOTIFY changed FINAL)
    Q_PROPERTY(ostrel::TextStyle titleLarge READ titleLarge NOTIFY changed FINAL)
    Q_PROPERTY(ostrel::TextStyle titleMedium READ titleMedium NOTIFY changed FINAL)
    Q_PROPERTY(ostrel::TextStyle titleSmall READ titleSmall NOTIFY changed FINAL)
    Q_PROPERTY(ostrel::TextStyle bodyLarge READ bodyLarge NOTIFY changed FINAL)
    Q_PROPERTY(ostrel::TextStyle bodyMedium READ bodyMedium NOTIFY changed FINAL)
    Q_PROPERTY(ostrel::TextStyle bodySmall READ bodySmall NOTIFY changed FINAL)
    Q_PROPERTY(ostrel::TextStyle labelLarge READ labelLarge NOTIFY changed FINAL)
    Q_PROPERTY(ostrel::TextStyle labelMedium READ labelMedium NOTIFY changed FINAL)
    Q_PROPERTY(ostrel::TextStyle labelSmall READ labelSmall NOTIFY changed FINAL)
    Q_PROPERTY(qreal fontScale READ fontScale NOTIFY changed FINAL)
    Q_PROPERTY(QString fontFamily READ fontFamily CONSTANT FINAL)
    Q_PROPERTY(QString codeFontFamily READ codeFontFamily CONSTANT FINAL)
    Q_PROPERTY(bool reduceMotion READ reduceMotion NOTIFY reduceMotionChanged FINAL)
    Q_PROPERTY(int motion READ motion NOTIFY reduceMotionChanged FINAL)

public:
    // All three must outlive the theme, which keeps references to them.
    Theme(ThemeController& controller, EffectsPrefsController& effects, SystemAppearance& system);
    static Theme* create(QQmlEngine* engine, QJSEngine*);

    // During a blend the colours are mixed, while the id and the brightness are already those of
    // the new palette. The reference stays valid, but its content changes with each step.
    const AppPalette& palette() const { return _shown; }
    // Switches at the first step of a blend, not halfway through.
    bool isDark() const { return _shown.isDark(); }
    qreal fontScale() const { return _fontScale; }
    QString fontFamily() const;
    /// Loads the font of every text style at its size, which a first screen would otherwise do one by one
    /// while it lays out its text. For a moment when the UI thread may wait anyway.
    void loadFonts() const;
    QString codeFontFamily() const;

    /// The system or the user has asked to leave animations out.
    bool reduceMotion() const { return _reduceMotion; }
    /// A factor for durations: 0 under reduced motion, else 1.
    int motion() const { return _reduceMotion ? 0 : 1; }

    // The same in every palette. The qualifier is needed, since the unqualified name would find
    // this member and recurse.
    Q_INVOKABLE QColor senderColorFor(const QString& id) const { return ostrel::senderColorFor(id); }
    /// `senderColorFor`, for a name written in it.
    Q_INVOKABLE QColor senderTextColorFor(const QString& id) const {
        return _shown.legible(ostrel::senderColorFor(id));
    }
    /// `color`, for a text on the own bubble. Bound to a colour of the theme, it follows a change of theme.
    Q_INVOKABLE QColor onOwnBubble(const QColor& color) const { return _shown.legibleOnOwnBubble(color); }
    // Depends on its arguments alone. A binding follows the theme only through the theme colours
    // that are passed in.
    Q_INVOKABLE QColor over(const QColor& color, qreal opacity, const QColor& base) const {
        return colorOver(color, opacity, base);
    }

    // QML takes a name that starts with "on" for a signal handler, so `onAccent` is `accentText` there.
    QColor background() const { return _shown.background; }
    // The surfaces and the plain text colours are handed out as they are in the palette, without a
    // check of their contrast.
    QColor surface1() const { return _shown.surface1; }
    QColor surface2() const { return _shown.surface2; }
    QColor surface3() const { return _shown.surface3; }
    QColor surface4() const { return _shown.surface4; }
    QColor text() const { return _shown.text; }
    QColor textSecondary() const { return _shown.textSecondary; }
    // Differs from the palette's own field on a light theme. Daylight's 0x8A92A6 has a contrast of
    // about 3.1 on white, below the 4.5 asked for, so it is darkened here.
    QColor textMuted() const { return _shown.legible(_shown.textMuted); }
    QColor accent() const { return _shown.accent; }
    QColor accentText() const { return _shown.onAccent; }
    // Mixed on each read from the shown accent and surface, so it fades along with them.
    QColor accentTint() const { return _shown.accentTint(); }
    QColor ownBubble() const { return _shown.ownBubble(); }
    QColor otherBubble() const { return _shown.otherBubble; }
    // The status colours aren't blended, and the built-in palettes share the same ones. What
    // changes with the theme is the darkening, which sets in as soon as the shown palette counts
    // as light.
    QColor success() const { return _shown.legible(_shown.success); }
    QColor warning() const { return _shown.legible(_shown.warning); }
    QColor danger() const { return _shown.legible(_shown.danger); }

    // The numbers here and below are base sizes, before the font scale. Those from 24 up get tight
    // letter spacing, so `headlineMedium` has it and `headlineSmall`, at 22, doesn't.
    TextStyle displayLarge() const { return style(34, QFont::Bold, text()); }
    TextStyle displayMedium() const { return style(30, QFont::Bold, text()); }
    TextStyle displaySmall() const { return style(28, QFont::Bold, text()); }
    TextStyle headlineLarge() const { return style(26, QFont::Bold, text()); }
    TextStyle headlineMedium() const { return style(24, QFont::DemiBold, text()); }
    TextStyle headlineSmall() const { return style(22, QFont::DemiBold, text()); }
    TextStyle titleLarge() const { return style(20, QFont::DemiBold, text()); }
    TextStyle titleMedium() const { return style(17, QFont::DemiBold, text()); }
    TextStyle titleSmall() const { return style(16, QFont::DemiBold, text()); }
    TextStyle bodyLarge() const { return style(15, QFont::Normal, text()); }
    TextStyle bodyMedium() const { return style(14, QFont::Normal, textSecondary()); }
    // Uses the getter, not the palette field, so that small text gets the darkened colour on a
    // light theme.
    TextStyle bodySmall() const { return style(12, QFont::Normal, textMuted()); }
    TextStyle labelLarge() const { return style(15, QFont::DemiBold, text()); }
    TextStyle labelMedium() const { return style(13, QFont::Medium, textSecondary()); }
    TextStyle labelSmall() const { return style(12, QFont::Medium, textMuted()); }

signals:
    // Emitted at each step of a blend as well as for each change the controller reports, so
    // whatever is bound to a colour or a style is evaluated many times in a row. Handlers should
    // be cheap.
    void changed();
    // Kept apart from `changed` so that a blend doesn't evaluate the bound durations again at each
    // step.
    void reduceMotionChanged();

private:
    TextStyle style(int baseSize, int weight, const QColor& color) const;
    void followSettings();
    void refreshMotion();

    ThemeController& _controller;
    EffectsPrefsController& _effects;
    SystemAppearance& _system;
    // The colours on screen when the latest blend began. Not meaningful before the first change of
    // palette, and not read until then.
    AppPalette _origin;
    // Must stay declared before `_shown`, which the constructor copies from it: members are
    // initialised in the order of declaration.
    AppPalette _target;
    AppPalette _shown;
    // Runs from 0 to 1 and carries only the progress; the colours are mixed in the handler of its
    // value.
    QVariantAnimation _blend;
    // A copy of the setting, applied at once and not blended.
    qreal _fontScale;
    bool _reduceMotion = false;
};

extern const Provider<Theme> themeProvider;

}  // namespace ostrel
