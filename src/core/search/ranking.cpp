/*
 * Compares folded texts with the tokens of a query. matchToken looks for a token literally and
 * turns to misspellings only if that fails; filtering and scoring both rest on it. Highlighting
 * follows the same order of literal before fuzzy, but finds its hits in a FoldedText, whose
 * positions lead back to the source. Snippets are cut around the first highlight. The texts handed
 * to matchToken, matchesFolded and scoreFields must already be folded, whereas highlightRanges and
 * snippetFor fold for themselves.
 */
#include "core/search/ranking.h"

#include <numeric>

#include <QVarLengthArray>

#include "base/text.h"

namespace ostrel {
namespace {

constexpr int kOneEditFromLength = 4;
constexpr int kTwoEditsFromLength = 8;
constexpr double kWholeQueryBonus = 50;
constexpr double kQueryPrefixBonus = 20;

int allowedEdits(const QueryToken& token) {
    // The folded length counts: "muell" has 5 units and may differ by one edit, a token of 8 or
    // more by two.
    if (token.quoted || token.text.size() < kOneEditFromLength) return 0;
    return token.text.size() < kTwoEditsFromLength ? 1 : 2;
}

bool continuesWord(QChar unit) {
    // Expects folded text, so capital ASCII letters are not tested. Units from 0xC0 up count as
    // part of a word, surrogates among them.
    return (unit >= u'0' && unit <= u'9') || (unit >= u'a' && unit <= u'z') || unit.unicode() >= 0xC0;
}

/// The first run of letters and numbers at or after `from`; empty if there is none.
QStringView nextWord(QStringView text, qsizetype from) {
    const auto isWordUnit = [text](qsizetype i) {
        if (!text[i].isSurrogate()) return text[i].isLetterOrNumber();
        // Both halves of a pair get the answer for the whole character, so a word does not end
        // between them.
        const qsizetype high = text[i].isHighSurrogate() ? i : i - 1;
        return high >= 0 && high + 1 < text.size() &&
               QChar::isLetterOrNumber(QChar::surrogateToUcs4(text[high], text[high + 1]));
    };
    while (from < text.size() && !isWordUnit(from)) ++from;
    qsizetype end = from;
    while (end < text.size() && isWordUnit(end)) ++end;
    return text.sliced(from, end - from);
}

/// Also true for a misspelt beginning of a longer word.
bool fuzzyWord(QStringView word, QStringView token, int maxEdits) {
    if (word.size() + maxEdits < token.size()) return false;
    if (damerauLevenshtein(token, word, maxEdits) <= maxEdits) return true;
    // The token "helo" may have one edit. It is too short for the whole of "helicopter", but its
    // beginning "hel" is one edit away, so the word matches.
    for (qsizetype length = token.size() - 1; length <= token.size() + 1 && length < word.size(); ++length) {
        if (damerauLevenshtein(token, word.first(length), maxEdits) <= maxEdits) return true;
    }
    return false;
}

/// The first word at or after `from` that nearly is the token; empty if there is none.
QStringView nextFuzzyWord(QStringView text, qsizetype from, const QueryToken& token) {
    const int maxEdits = allowedEdits(token);
    if (maxEdits == 0) return {};
    QStringView word = nextWord(text, from);
    while (!word.isEmpty() && !fuzzyWord(word, token.text, maxEdits))
        word = nextWord(text, word.end() - text.begin());
    return word;
}

void addRanges(QList<HighlightRange>& ranges, const FoldedText& folded, const QueryToken& token) {
    const QStringView text = folded.text;
    const qsizetype length = token.text.size();
    const auto add = [&](qsizetype at, qsizetype size) {
        // The first unit gives the start and the last one the end: "mue" found in "Müller" covers
        // folded units 0 to 2, which lead back to source range 0 to 2, "Mü".
        ranges.append({folded.starts[at], folded.ends[at + size - 1]});
    };
    if (text.contains(token.text)) {
        // The step by the token's length keeps hits from overlapping. It relies on the token not
        // being empty, or the loop would not advance.
        for (qsizetype at = 0; (at = text.indexOf(token.text, at)) >= 0; at += length) add(at, length);
        return;
    }
    for (QStringView word = nextFuzzyWord(text, 0, token); !word.isEmpty();
         word = nextFuzzyWord(text, word.end() - text.begin(), token))
        add(word.begin() - text.begin(), std::min(word.size(), length));
}

}  // namespace

std::optional<MatchKind> matchToken(QStringView folded, const QueryToken& token) {
    qsizetype at = folded.indexOf(token.text);
    if (at < 0)
        return nextFuzzyWord(folded, 0, token).isEmpty() ? std::nullopt : std::optional(MatchKind::fuzzy);
    if (at == 0) return folded.size() == token.text.size() ? MatchKind::exact : MatchKind::prefix;
    // A later hit can be better than the first: in "foobar bar", "bar" is found at 3 inside a word
    // and then at 7 after a blank, which makes it a wordStart.
    for (; at >= 0; at = folded.indexOf(token.text, at + 1)) {
        if (!continuesWord(folded[at - 1])) return MatchKind::wordStart;
    }
    return MatchKind::contains;
}

bool matchesFolded(QStringView folded, const SearchQuery& query) {
    return std::ranges::all_of(
        query.tokens, [folded](const QueryToken& token) { return matchToken(folded, token).has_value(); });
}

std::optional<double> scoreFields(const SearchQuery& query, std::span<const SearchField> fields) {
    if (query.isEmpty()) return 0;
    double sum = 0;
    // Each token counts with its best field, and one token without a match rejects the candidate.
    // For "anna berg" and a single field "anna berger" of weight 1, the tokens give 80 and 60, on
    // average 70, and the prefix bonus makes it 90.
    for (const QueryToken& token : query.tokens) {
        double best = 0;
        for (const SearchField& field : fields) {
            if (const auto kind = matchToken(field.text, token))
                best = std::max(best, static_cast<int>(*kind) * field.weight);
        }
        if (best == 0) return std::nullopt;
        sum += best;
    }
    double score = sum / static_cast<double>(query.tokens.size());
    for (const SearchField& field : fields) {
        if (field.weight < 1 || query.foldedWhole.isEmpty() || !field.text.startsWith(query.foldedWhole))
            continue;
        score += field.text == query.foldedWhole ? kWholeQueryBonus : kQueryPrefixBonus;
    }
    return score;
}

std::partial_ordering compareRanked(const Rank& a, const Rank& b) {
    // The operands are swapped so that the higher score compares as less. In the same way an entry
    // without a time comes after one that has it, as an empty optional is less than any value.
    if (a.score != b.score) return b.score <=> a.score;
    return b.time <=> a.time;
}

QList<HighlightRange> highlightRanges(const QString& text, const SearchQuery& query) {
    if (query.isEmpty()) return {};
    const FoldedText folded(text);
    QList<HighlightRange> ranges;
    for (const QueryToken& token : query.tokens) addRanges(ranges, folded, token);
    std::ranges::sort(ranges, {}, &HighlightRange::start);

    QList<HighlightRange> merged;
    for (const HighlightRange& range : std::as_const(ranges)) {
        // Needs the ranges sorted by start. The larger end is kept because a range may lie wholly
        // inside the one before it: 0 to 6 and 2 to 4 stay 0 to 6.
        if (!merged.isEmpty() && range.start <= merged.last().end) {
            merged.last().end = std::max(merged.last().end, range.end);
        } else {
            merged.append(range);
        }
    }
    return merged;
}

QList<int> textHighlights(const QString& text, const SearchQuery& query) {
    QList<int> highlights;
    for (const HighlightRange& range : highlightRanges(text, query))
        highlights << range.start << range.end - range.start;
    return highlights;
}

QString snippetFor(const QString& text, const SearchQuery& query, int maxLength) {
    const QString line = text.simplified();
    if (line.size() <= maxLength) return line;

    // Positions refer to the simplified line, not to `text`. Without a highlight, value(0) is a
    // default range, so the snippet starts at 0.
    const qsizetype first = highlightRanges(line, query).value(0).start;
    qsizetype start = std::max<qsizetype>(0, first - maxLength / 3);
    // Moves on to the next word, but not past the match. With a match at 100 and a maxLength of
    // 120, start is 60; a blank at 64 makes it 65.
    if (const qsizetype blank = line.indexOf(' ', start); start > 0 && blank >= 0 && blank < first)
        start = blank + 1;
    if (line[start].isLowSurrogate()) ++start;

    const QString excerpt = truncated(line.mid(start), maxLength);
    // Measured before trimming, so that a trimmed blank does not pass for omitted text.
    const bool endsEarly = start + excerpt.size() < line.size();
    return QString(start > 0 ? 1 : 0, u'…') + excerpt.trimmed() + QString(endsEarly ? 1 : 0, u'…');
}

int damerauLevenshtein(QStringView a, QStringView b, int maxEdits) {
    // Each unit of difference in length costs at least one edit, so the table need not be filled.
    if (std::abs(a.size() - b.size()) > maxEdits) return maxEdits + 1;
    const qsizetype width = b.size() + 1;
    // Three rows are enough: the current one, the one before for single edits, and the one before
    // that for swaps. `older` holds no values at first and is not read until i is 2, when it has
    // become row 0.
    QVarLengthArray<int, 96> cells(3 * width);
    int* older = cells.data();
    int* previous = older + width;
    int* current = previous + width;
    std::iota(previous, previous + width, 0);
    for (int i = 1; i <= a.size(); ++i) {
        int least = current[0] = i;
        for (int j = 1; j < width; ++j) {
            current[j] = std::min(
                {previous[j] + 1, current[j - 1] + 1, previous[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
            // For "teh" and "the", the last cell takes the 0 for "t" against "t" two rows up and
            // adds 1, where replacing both letters would cost 2.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                current[j] = std::min(current[j], older[j - 2] + 1);
            least = std::min(least, current[j]);
        }
        // Costs do not fall from here on: even a swap, which skips this row, costs no less than
        // the smallest value in it.
        if (least > maxEdits) return maxEdits + 1;
        std::swap(older, previous);
        std::swap(previous, current);
    }
    return previous[b.size()];
}

}  // namespace ostrel
