/*
 * Builds a keyword index over several emoji sets and searches it. Keywords and queries pass
 * through the same folding, so they can be compared as plain text. A search sorts its hits into
 * two lists, which are joined at the end and cut to the limit.
 */
#include "features/chat/composer/emoji/emoji_search.h"

#include <ranges>

namespace ostrel {
namespace {

constexpr qsizetype kMaxResults = 120;

enum class Match { none, prefix, exact };

// Adds each keyword as a whole and by its words: "Red heart | love" gives "red heart", "red",
// "heart" and "love". A keyword of one word is added twice at first, which the last step undoes.
void addKeywords(QStringList& keywords, const QString& keywordText) {
    for (const QString& part : keywordText.split(EmojiRecord::kKeywordSeparator.toString())) {
        const QString folded = foldEmojiText(part.trimmed());
        if (folded.isEmpty()) continue;
        keywords.append(folded);
        keywords.append(folded.split(u' ', Qt::SkipEmptyParts));
    }
    keywords.removeDuplicates();
}

// Each token must begin some keyword, in any order, and one that equals a keyword lifts the result
// to `exact`. For the keywords "red" and "heart", "he re" is a prefix match, "red he" an exact
// one, and "red x" none.
Match matchOf(const QStringList& tokens, const QStringList& keywords) {
    Match match = Match::prefix;
    for (const QString& token : tokens) {
        const auto beginsWithToken = [&token](const QString& keyword) { return keyword.startsWith(token); };
        if (std::ranges::none_of(keywords, beginsWithToken)) return Match::none;
        if (keywords.contains(token)) match = Match::exact;
    }
    return match;
}

}  // namespace

// Lower case comes first because the replacements know only small letters. "Bär", "Baer" and "bar"
// all become "bar". Words such as "blue" are shortened too, to "blu", which does no harm as long
// as both sides are folded.
QString foldEmojiText(const QString& text) {
    return text.toLower()
        .replace(u'ä', u'a')
        .replace(u'ö', u'o')
        .replace(u'ü', u'u')
        .replace(u'ß', "ss")
        .replace("ae", "a")
        .replace("oe", "o")
        .replace("ue", "u");
}

EmojiIndex buildEmojiIndex(const QList<EmojiSet>& sets) {
    EmojiIndex index;
    QHash<QString, qsizetype> positions;
    for (const EmojiSet& set : sets) {
        for (const EmojiRecord& emoji : set | std::views::join) {
            if (!positions.contains(emoji.text)) {
                // The position is kept instead of a pointer, since appending may move the entries.
                positions.insert(emoji.text, index.size());
                index.append({.emoji = emoji});
            }
            addKeywords(index[positions.value(emoji.text)].keywords, emoji.keywords);
        }
    }
    return index;
}

QList<EmojiRecord> searchEmojiIndex(const QString& query, const EmojiIndex& index) {
    const QString words = query.simplified();
    if (words.isEmpty()) return {};
    const QStringList tokens = foldEmojiText(words).split(u' ');

    QList<EmojiRecord> exact;
    QList<EmojiRecord> byPrefix;
    for (const auto& [emoji, keywords] : index) {
        // Compared with the query before folding, as the emoji's text is not folded either.
        // Prepending puts it ahead of exact matches found earlier.
        if (emoji.text == words) {
            exact.prepend(emoji);
        } else if (const Match match = matchOf(tokens, keywords); match != Match::none) {
            (match == Match::exact ? exact : byPrefix).append(emoji);
        }
    }
    // Cut after joining, so prefix matches are the first to be dropped.
    return (exact + byPrefix).mid(0, kMaxResults);
}

}  // namespace ostrel
