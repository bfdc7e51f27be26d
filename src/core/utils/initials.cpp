/*
 * Reduces a name to its essential part, splits that into words and takes the first grapheme of two
 * words, or the first two graphemes of a single one. Graphemes rather than code units keep accents
 * and surrogate pairs whole.
 */
#include "core/utils/initials.h"

#include <QRegularExpression>

#include "base/text.h"

namespace ostrel {
namespace {

/// The name without its sigil and server, and without remarks in brackets unless they are all that it has.
QString essenceOf(const QString& name) {
    static const QRegularExpression kBracketed(R"(\([^)]*\)|\[[^\]]*\])");
    static const QRegularExpression kLetterOrDigit(R"([\p{L}\p{N}])");
    QString text = name.trimmed();
    // The part from the colon on is dropped only after a sigil, so an ordinary name with a colon
    // keeps all its words.
    if (!text.isEmpty() && QStringView(u"@#!+").contains(text.front())) text = text.mid(1).section(':', 0, 0);
    // A space takes the bracket's place, so that the words on either side do not merge.
    const QString bare = QString(text).replace(kBracketed, " ");
    return (bare.contains(kLetterOrDigit) ? bare : text).trimmed();
}

}  // namespace

QString initialsFor(const QString& name) {
    static const QRegularExpression kSeparators(R"([\s\p{Z}_\-.:/,]+)");
    static const QRegularExpression kSymbols(R"([^\p{L}\p{N}\p{M}])");
    const QString text = essenceOf(name);
    if (text.isEmpty()) return "?";

    QStringList words = text.split(kSeparators).replaceInStrings(kSymbols, {});
    // A word of symbols alone is empty by now and would otherwise take the place of a real one.
    words.removeAll(QString());
    // Nothing but symbols, such as a lone emoji: the first of them stands for the name.
    if (words.isEmpty()) return firstGrapheme(text).toUpper();
    const QString first = firstGrapheme(words[0]);
    return (first + firstGrapheme(words.size() > 1 ? words[1] : words[0].mid(first.size()))).toUpper();
}

}  // namespace ostrel
