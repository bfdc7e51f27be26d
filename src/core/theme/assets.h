#pragma once

#include <QFont>
#include <QStringList>

namespace ostrel {

/// Makes ":/assets/" readable and registers the bundled fonts. Only the first call does anything. Throws if
/// the asset pack is missing; a font that cannot be loaded is logged and left out.
void loadAssets();

QString textFontFamily();

/// A font for emoji runs, to be merged into the font of the text around them.
QFont emojiFont();

/// The families for code, best first.
QStringList codeFontFamilies();

}  // namespace ostrel
