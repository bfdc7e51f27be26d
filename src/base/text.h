#pragma once

#include <QString>

namespace ostrel {

/// The longest start of `text` that has at most `maxLength` UTF-16 units and splits no surrogate pair.
QString truncated(const QString& text, qsizetype maxLength);

/// The first character as a reader sees it, with its accents, skin tone or joined emoji.
QString firstGrapheme(const QString& text);

/// Escapes everything but letters, digits and "-._~", so that `text` stays one segment of a URL's path.
QString percentEncoded(const QString& text);
QString percentDecoded(const QString& text);

/// Whether `character` changes the direction of the text around it, invisibly.
bool isDirectionControl(QChar character);

}  // namespace ostrel
