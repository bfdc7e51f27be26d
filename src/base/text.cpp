/*
 * Cuts strings without tearing characters apart, converts to and from URL escapes, and recognises
 * invisible direction marks.
 */
#include "base/text.h"

#include <algorithm>

#include <QTextBoundaryFinder>
#include <QUrl>

namespace ostrel {

QString truncated(const QString& text, qsizetype maxLength) {
    if (text.size() <= maxLength) return text;
    if (maxLength <= 0) return {};
    // An emoji takes two units, so a letter and an emoji cut to 2 would end on half a pair; only
    // the letter is kept.
    return text.first(text[maxLength - 1].isHighSurrogate() ? maxLength - 1 : maxLength);
}

QString firstGrapheme(const QString& text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    // With no boundary to find, as in empty text, toNextBoundary gives -1, which first must not
    // receive.
    return text.first(std::max<qsizetype>(finder.toNextBoundary(), 0));
}

QString percentEncoded(const QString& text) {
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

QString percentDecoded(const QString& text) {
    return QUrl::fromPercentEncoding(text.toUtf8());
}

bool isDirectionControl(QChar character) {
    const char16_t code = character.unicode();
    return code == 0x061C || code == 0x200E || code == 0x200F || (code >= 0x202A && code <= 0x202E) ||
           (code >= 0x2066 && code <= 0x2069);
}

}  // namespace ostrel
