#pragma once

#include <array>

#include <QColor>
#include <QQmlEngine>

namespace ostrel {

enum class Brightness { dark, light };

/// The set of colours that the whole interface is drawn in.
struct AppPalette {
    Q_GADGET
    QML_VALUE_TYPE(appPalette)
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QColor background MEMBER background CONSTANT)
    Q_PROPERTY(QColor surface1 MEMBER surface1 CONSTANT)
    Q_PROPERTY(QColor surface2 MEMBER surface2 CONSTANT)
    Q_PROPERTY(QColor surface3 MEMBER surface3 CONSTANT)
    Q_PROPERTY(QColor surface4 MEMBER surface4 CONSTANT)
    Q_PROPERTY(QColor text MEMBER text CONSTANT)
    Q_PROPERTY(QColor textSecondary MEMBER textSecondary CONSTANT)
    Q_PROPERTY(QColor textMuted MEMBER textMuted CONSTANT)
    Q_PROPERTY(QColor accent MEMBER accent CONSTANT)
    Q_PROPERTY(QColor accentText MEMBER onAccent CONSTANT)
    Q_PROPERTY(QColor otherBubble MEMBER otherBubble CONSTANT)
    Q_PROPERTY(QColor ownBubble READ ownBubble CONSTANT)

public:
    QString id;
    QString name;
    Brightness brightness = Brightness::dark;
    QColor background;
    QColor surface1;  ///< Cards, dialogs and sheets.
    QColor surface2;  ///< Fields, selected rows, chips and menus.
    QColor surface3;  ///< Snacks, tooltips and tracks.
    QColor surface4;  ///< Borders and dividers.
    QColor text;
    QColor textSecondary;
    QColor textMuted;
    QColor accent;
    QColor onAccent;
    QColor otherBubble;
    QColor success = 0x34D399U;
    QColor warning = 0xFBBF24U;
    QColor danger = 0xF87171U;

    bool isDark() const { return brightness == Brightness::dark; }
    /// `color` as text on this palette's surfaces. The status and sender colours are made for the dark
    /// palettes, and on a light one too pale to read, so there they are darkened until they can be.
    QColor legible(const QColor& color) const;
    QColor accentTint() const;
    QColor ownBubble() const;
    /// `color` as text on the own bubble, whose accent takes from the contrast of the quieter text colours:
    /// as much of the text colour mixed in as it takes to be read there.
    QColor legibleOnOwnBubble(const QColor& color) const;
    AppPalette withAccent(const QColor& newAccent, const QColor& newOnAccent) const;

    /// The other colours follow from these.
    bool operator==(const AppPalette& other) const {
        return id == other.id && accent == other.accent && onAccent == other.onAccent;
    }
};

struct AccentOption {
    Q_GADGET
    QML_VALUE_TYPE(accentOption)
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QColor accent MEMBER accent CONSTANT)
    Q_PROPERTY(QColor accentText MEMBER onAccent CONSTANT)

public:
    QString id;
    QString name;
    QColor accent;
    QColor onAccent;

    bool operator==(const AccentOption&) const = default;
};

/// In the order in which they are offered. The first of each is the default.
extern const std::array<AppPalette, 4> kPalettes;
extern const std::array<AccentOption, 6> kAccents;

/// An unknown id gives the default.
const AppPalette& paletteById(const QString& id);
const AccentOption& accentById(const QString& id);

AppPalette resolvePalette(const QString& themeId, const QString& accentId);

/// The palette that is shown while the system is in `brightness`.
QString resolveThemeId(bool followSystem, Brightness brightness, const QString& themeId);

/// The colour of a user or room: the same on every device.
QColor senderColorFor(const QString& id);

/// Text reads well at this contrast or more.
inline constexpr qreal kLegibleContrast = 4.5;

/// How far apart two colours are in luminance: from 1, the same, to 21, black on white.
qreal contrastRatio(const QColor& first, const QColor& second);

/// `color`, darkened as little as it takes to reach `ratio` on the lighter `background`.
QColor legibleOn(const QColor& color, const QColor& background, qreal ratio = kLegibleContrast);

/// `color` at `opacity`, laid over the opaque `base`.
QColor colorOver(const QColor& color, qreal opacity, const QColor& base);

}  // namespace ostrel
