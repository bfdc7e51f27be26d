/*
 * Folds text one character at a time, counting a surrogate pair as one. Both entry points take the
 * next character from characterAt and hand it to appendFolded, so the plain fold and the one with
 * positions give the same text for the same source. The only shared state is a table of letters,
 * built on first use.
 */
#include "core/search/folded_text.h"

#include <QHash>

namespace ostrel {
namespace {

constexpr char16_t kCombiningDiaeresis = 0x0308;

bool isCombining(char16_t unit) {
    return unit >= 0x0300 && unit <= 0x036F;
}

/// Empty for a letter that stays as it is.
QStringView plainFormOf(QChar letter) {
    // The views point into string literals, so a returned form stays valid after the call.
    static const QHash<QChar, QStringView> kForms = [] {
        const std::pair<QStringView, QStringView> groups[] = {
            {u"ae", u"äæ"},      {u"oe", u"öœ"}, {u"ue", u"ü"},     {u"ss", u"ß"},       {u"th", u"þ"},
            {u"a", u"àáâãåāăą"}, {u"c", u"çćč"}, {u"d", u"ďđð"},    {u"e", u"èéêëēėęě"}, {u"g", u"ğ"},
            {u"i", u"ìíîïīı"},   {u"l", u"łľ"},  {u"n", u"ñńň"},    {u"o", u"òóôõøōő"},  {u"r", u"ř"},
            {u"s", u"śšş"},      {u"t", u"ťţ"},  {u"u", u"ùúûūůű"}, {u"y", u"ýÿ"},       {u"z", u"źżž"}};
        QHash<QChar, QStringView> forms;
        for (const auto& [form, letters] : groups) {
            for (const QChar accented : letters) forms.insert(accented, form);
        }
        return forms;
    }();
    return kForms.value(letter);
}

void appendFolded(QString& folded, QStringView character) {
    const char16_t unit = character.front().unicode();
    if (unit < 0x80) {
        folded += QChar(unit >= u'A' && unit <= u'Z' ? unit + (u'a' - u'A') : unit);
    } else if (isCombining(unit)) {
        // A decomposed umlaut folds like a composed one: "u" and then U+0308 give "ue", just as
        // "ü" does. Elsewhere a combining mark adds nothing.
        if (unit == kCombiningDiaeresis && !folded.isEmpty() && QStringView(u"aou").contains(folded.back()))
            folded += u'e';
    } else {
        // Lowering the whole character keeps a surrogate pair together, and can give more units
        // than went in.
        for (const QChar lower : character.toString().toLower()) {
            if (isCombining(lower.unicode())) continue;
            const QStringView plain = plainFormOf(lower);
            folded += plain.isEmpty() ? QStringView(&lower, 1) : plain;
        }
    }
}

QStringView characterAt(QStringView text, qsizetype index) {
    const bool isPair =
        text[index].isHighSurrogate() && index + 1 < text.size() && text[index + 1].isLowSurrogate();
    return text.sliced(index, isPair ? 2 : 1);
}

}  // namespace

QString foldText(QStringView text) {
    QString folded;
    folded.reserve(text.size());
    for (qsizetype index = 0; index < text.size();) {
        const QStringView character = characterAt(text, index);
        appendFolded(folded, character);
        index += character.size();
    }
    return folded;
}

FoldedText::FoldedText(QStringView source) {
    for (int start = 0; start < source.size();) {
        const QStringView character = characterAt(source, start);
        const int end = start + static_cast<int>(character.size());
        appendFolded(text, character);
        // A character may add no unit, one or several, and resize gives the new ones the same
        // source range. "Müller" becomes "mueller" with starts 0, 1, 1, 2, 3, 4, 5 and ends 1, 2,
        // 2, 3, 4, 5, 6.
        starts.resize(text.size(), start);
        ends.resize(text.size(), end);
        start = end;
    }
}

}  // namespace ostrel
