#pragma once

#include <QList>
#include <QString>

namespace ostrel {

/// A word, or a phrase in double quotes. Its text is folded and never empty.
struct QueryToken {
    QString text;
    bool quoted = false;

    bool operator==(const QueryToken&) const = default;
};

/// What the user typed, ready for matching.
struct SearchQuery {
    static SearchQuery parse(const QString& raw);

    QString raw;
    QList<QueryToken> tokens;  ///< In order, each once.
    QString foldedWhole;       ///< The whole query, folded and without its quotes.

    bool isEmpty() const { return tokens.isEmpty(); }
    bool operator==(const SearchQuery&) const = default;
};

}  // namespace ostrel
