/*
 * Splits the typed query from left to right into folded words and quoted phrases.
 */
#include "core/search/search_query.h"

#include "core/search/folded_text.h"

namespace ostrel {

SearchQuery SearchQuery::parse(const QString& raw) {
    SearchQuery query{.raw = raw, .foldedWhole = foldText(QString(raw).replace('"', ' ').simplified())};
    for (auto next = raw.begin(); (next = std::ranges::find_if_not(
                                       next, raw.end(), [](QChar c) { return c.isSpace(); })) != raw.end();) {
        const bool quoted = *next == '"';
        const auto begin = quoted ? next + 1 : next;
        const auto end =
            std::find_if(begin, raw.end(), [quoted](QChar c) { return quoted ? c == '"' : c.isSpace(); });
        const QueryToken token{foldText(QStringView(begin, end).toString().simplified()), quoted};
        // An empty pair of quotes leaves no text and is dropped. Equality includes `quoted`, so a
        // word and the same word in quotes both stay.
        if (!token.text.isEmpty() && !query.tokens.contains(token)) query.tokens.append(token);
        // Steps over the closing quote, which would otherwise open another phrase. A phrase that
        // is not closed runs to the end of the input.
        next = end == raw.end() ? end : end + 1;
    }
    return query;
}

}  // namespace ostrel
