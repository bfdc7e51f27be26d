/*
 * Holds the built-in palettes and accents and works out the colours that depend on them.
 * `resolvePalette` looks up a theme and an accent by id and joins them into one `AppPalette`, from
 * which the tints and bubble colours are mixed on demand with `colorOver`. `legible` and
 * `legibleOnOwnBubble` adjust a text colour in small steps until its contrast suffices. Nothing
 * here keeps state between calls: the tables are constant, and the rest is computed from the
 * arguments.
 */
#include "core/theme/palette.h"

#include <cmath>

namespace ostrel {
namespace {

constexpr std::array<QRgb, 8> kSenderColors = {0x7DB3FF, 0x6EE7C8, 0xC4A7FF, 0xFF9BB0,
                                               0xFFD166, 0x8AE68A, 0xFFB27A, 0x7FDBFF};

// Returns a reference into `entries`, which must therefore outlive the result and must not be
// empty, as its first entry stands in for an unknown id.
const auto& entryById(const auto& entries, const QString& id) {
    const auto entry =
        std::ranges::find_if(entries, [&](const auto& candidate) { return candidate.id == id; });
    return entry == entries.end() ? entries.front() : *entry;
}

}  // namespace

// The ids "navy" and "daylight" are also written out in `resolveThemeId`, so rename them in both
// places. The accent pair given here is replaced in `resolvePalette`, and the status colours keep
// the defaults of the struct.
const std::array<AppPalette, 4> kPalettes = {{
    {.id = "navy",
     .name = "Navy",
     .brightness = Brightness::dark,
     .background = 0x0A1020U,
     .surface1 = 0x111A2EU,
     .surface2 = 0x182440U,
     .surface3 = 0x1F2D4FU,
     .surface4 = 0x263558U,
     .text = 0xE9EEF9U,
     .textSecondary = 0x97A3C2U,
     .textMuted = 0x6B779BU,
     .accent = 0x4F8CFFU,
     .onAccent = 0x07142BU,
     .otherBubble = 0x182440U},
    {.id = "midnight",
     .name = "Midnight OLED",
     .brightness = Brightness::dark,
     .background = 0x000000U,
     .surface1 = 0x0A0A0FU,
     .surface2 = 0x14141CU,
     .surface3 = 0x1C1C26U,
     .surface4 = 0x26262FU,
     .text = 0xF2F2F5U,
     .textSecondary = 0x9A9AA8U,
     .textMuted = 0x6E6E7CU,
     .accent = 0x4F8CFFU,
     .onAccent = 0x07142BU,
     .otherBubble = 0x16161FU},
    {.id = "obsidian",
     .name = "Obsidian",
     .brightness = Brightness::dark,
     .background = 0x121316U,
     .surface1 = 0x1A1B1FU,
     .surface2 = 0x23242AU,
     .surface3 = 0x2C2D34U,
     .surface4 = 0x34353DU,
     .text = 0xECECEFU,
     .textSecondary = 0x9EA0A8U,
     .textMuted = 0x71737BU,
     .accent = 0x4F8CFFU,
     .onAccent = 0x07142BU,
     .otherBubble = 0x23242AU},
    {.id = "daylight",
     .name = "Daylight",
     .brightness = Brightness::light,
     .background = 0xF6F7FBU,
     .surface1 = 0xFFFFFFU,
     .surface2 = 0xF0F2F7U,
     .surface3 = 0xE6E9F1U,
     .surface4 = 0xDCE0EAU,
     .text = 0x14181FU,
     .textSecondary = 0x5C6475U,
     .textMuted = 0x8A92A6U,
     .accent = 0x4F8CFFU,
     .onAccent = 0xFFFFFFU,
     .otherBubble = 0xEEF1F7U},
}};

// The last colour, for content on the accent, is used with dark palettes only; `resolvePalette`
// puts white in its place on a light one.
const std::array<AccentOption, 6> kAccents = {{
    {"blue", "Blue", 0x4F8CFFU, 0x07142BU},
    {"teal", "Teal", 0x2DD4BFU, 0x042F2AU},
    {"violet", "Violet", 0xA78BFAU, 0x1B1136U},
    {"rose", "Rose", 0xFB7185U, 0x360A13U},
    {"amber", "Amber", 0xFBBF24U, 0x33230AU},
    {"green", "Green", 0x34D399U, 0x05291DU},
}};

QColor AppPalette::legible(const QColor& color) const {
    if (isDark()) return color;
    // Whatever holds it, from the page to a field or a bubble, the darkest of them decides.
    QColor result = color;
    // The result of one surface goes into the next. Once the colour is dark enough for one light
    // surface, darkening it further only raises its contrast there, so earlier surfaces stay
    // satisfied.
    for (const QColor& surface : {background, surface1, surface2, otherBubble})
        result = legibleOn(result, surface);
    return result;
}

// The result is an opaque mix, not a translucent accent. For navy with the blue accent, red is 79
// * 0.18 + 17 * 0.82 = 28.16, so 28.
QColor AppPalette::accentTint() const {
    return colorOver(accent, isDark() ? 0.18 : 0.14, surface1);
}

QColor AppPalette::ownBubble() const {
    return isDark() ? colorOver(accent, 0.28, surface2) : colorOver(accent, 0.18, surface1);
}

// Tries the unmixed colour first, then 5% more of the text colour at each step. If no mix is
// enough, the plain text colour is returned, whatever its own contrast.
QColor AppPalette::legibleOnOwnBubble(const QColor& color) const {
    constexpr qreal kStep = 0.05;
    const QColor bubble = ownBubble();
    for (qreal share = 0; share < 1; share += kStep) {
        const QColor shown = colorOver(text, share, color);
        if (contrastRatio(shown, bubble) >= kLegibleContrast) return shown;
    }
    return text;
}

AppPalette AppPalette::withAccent(const QColor& newAccent, const QColor& newOnAccent) const {
    AppPalette copy = *this;
    copy.accent = newAccent;
    copy.onAccent = newOnAccent;
    return copy;
}

const AppPalette& paletteById(const QString& id) {
    return entryById(kPalettes, id);
}

const AccentOption& accentById(const QString& id) {
    return entryById(kAccents, id);
}

// "navy" with "teal" gets 0x042F2A on the accent, "daylight" with "teal" gets white. An unknown id
// falls back separately for theme and accent.
AppPalette resolvePalette(const QString& themeId, const QString& accentId) {
    const AppPalette& palette = paletteById(themeId);
    const AccentOption& option = accentById(accentId);
    return palette.withAccent(option.accent, palette.isDark() ? option.onAccent : QColor(Qt::white));
}

// A light system always gives "daylight". A dark one keeps a dark choice, so "obsidian" stays, but
// turns "daylight" into "navy". The id returned is a known one even if `themeId` isn't.
QString resolveThemeId(bool followSystem, Brightness brightness, const QString& themeId) {
    const AppPalette& palette = paletteById(themeId);
    if (!followSystem) return palette.id;
    if (brightness == Brightness::light) return "daylight";
    return palette.isDark() ? palette.id : "navy";
}

QColor senderColorFor(const QString& id) {
    if (id.isEmpty()) return kSenderColors.front();
    // Written out because `qHash` may be seeded differently in each process. The product wraps at
    // 32 bits by design. "a" hashes to 0xE40C292C, which modulo 8 is 4, so 0xFFD166. Reordering or
    // resizing the table would give users other colours.
    quint32 hash = 0x811C9DC5;  // FNV-1a
    for (const QChar unit : id) hash = (hash ^ unit.unicode()) * 16777619;
    return kSenderColors[hash % kSenderColors.size()];
}

qreal contrastRatio(const QColor& first, const QColor& second) {
    const auto luminance = [](const QColor& color) {
        const auto linear = [](qreal channel) {
            return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) +
               0.0722 * linear(color.blueF());
    };
    const auto [darker, lighter] = std::minmax(luminance(first), luminance(second));
    return (lighter + 0.05) / (darker + 0.05);
}

QColor legibleOn(const QColor& color, const QColor& background, qreal ratio) {
    constexpr float kStep = 0.01F;
    float hue = 0, saturation = 0, lightness = 0, alpha = 0;
    color.getHslF(&hue, &saturation, &lightness, &alpha);
    QColor shown = color;
    // Hue, saturation and alpha stay as they are. The check for black ends the loop when the ratio
    // can't be reached, and a colour that already passes is returned untouched.
    while (contrastRatio(shown, background) < ratio && lightness > 0) {
        lightness = std::max(0.0F, lightness - kStep);
        shown = QColor::fromHslF(hue, saturation, lightness, alpha);
    }
    return shown;
}

// Opacity runs from 0, all `base`, to 1, all `color`. The alpha of both inputs is ignored and the
// result is opaque.
QColor colorOver(const QColor& color, qreal opacity, const QColor& base) {
    const auto mix = [opacity](int top, int bottom) {
        return qRound(top * opacity + bottom * (1 - opacity));
    };
    return {mix(color.red(), base.red()), mix(color.green(), base.green()), mix(color.blue(), base.blue())};
}

}  // namespace ostrel
