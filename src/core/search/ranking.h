#pragma once

#include <optional>
#include <span>

#include "core/search/folded_text.h"
#include "core/search/search_query.h"

// Whether a text matches a query, how well, and where. All of it is pure, and safe on any thread.
namespace ostrel {

/// How a token was found in a text. The value is the kind's weight.
enum class MatchKind { exact = 100, prefix = 80, wordStart = 60, contains = 40, fuzzy = 20 };

/// One folded text of a candidate. A main field weighs 1, a secondary one less.
struct SearchField {
    static SearchField of(QStringView unfolded, double weight) { return {foldText(unfolded), weight}; }

    QString text;
    double weight = 1;
};

/// From `start` up to but not including `end`, in UTF-16 units of an unfolded text.
struct HighlightRange {
    int start = 0;
    int end = 0;

    bool operator==(const HighlightRange&) const = default;
};

/// What ranked results are ordered by.
struct Rank {
    double score = 0;
    std::optional<qint64> time;  ///< In milliseconds since the epoch.
};

std::optional<MatchKind> matchToken(QStringView folded, const QueryToken& token);

/// Whether every token matches.
bool matchesFolded(QStringView folded, const SearchQuery& query);

/// Empty unless every token matches some field. A query without tokens scores 0.
std::optional<double> scoreFields(const SearchQuery& query, std::span<const SearchField> fields);

/// `less` if `a` comes first: the higher score, then the later time.
std::partial_ordering compareRanked(const Rank& a, const Rank& b);

/// Sorted, and merged where they touch.
QList<HighlightRange> highlightRanges(const QString& text, const SearchQuery& query);

/// `highlightRanges` in the form of `OstrelText.highlights`.
QList<int> textHighlights(const QString& text, const SearchQuery& query);

/// One line around the first match: at most `maxLength` units of the text, and ellipses.
QString snippetFor(const QString& text, const SearchQuery& query, int maxLength = 120);

/// The edit distance, where swapping two neighbours is one edit; `maxEdits + 1` once it is known to be
/// greater.
int damerauLevenshtein(QStringView a, QStringView b, int maxEdits);

}  // namespace ostrel
