/*
 * Orders hits by rank, and merges a further batch into a ranked list by sorting just the
 * newcomers.
 */
#include "features/search/search_hit.h"

#include <QHash>

namespace ostrel {
namespace {

bool comesFirst(const SearchHitPtr& a, const SearchHitPtr& b) {
    return compareRanked(a->rank, b->rank) < 0;
}

}  // namespace

SearchHits rankHits(SearchHits hits) {
    std::ranges::stable_sort(hits, comesFirst);
    return hits;
}

SearchHits mergeHits(const SearchHits& ranked, const SearchHits& more) {
    if (more.isEmpty()) return ranked;
    QHash<QString, SearchHitPtr> added;
    for (const SearchHitPtr& hit : more) {
        SearchHitPtr& best = added[hit->id];
        if (!best || hit->rank.score > best->rank.score) best = hit;
    }

    SearchHits merged;
    for (const SearchHitPtr& hit : ranked) {
        const auto rival = added.constFind(hit->id);
        // Only a strictly higher score replaces a hit that is already listed. On a tie the listed
        // one stays, and its rival leaves `added`.
        if (rival != added.cend() && (*rival)->rank.score > hit->rank.score) continue;
        if (rival != added.cend()) added.erase(rival);
        merged.append(hit);
    }
    const qsizetype kept = merged.size();
    for (const SearchHitPtr& hit : more) {
        // Walking `more` rather than the hash keeps newcomers of equal rank in order of arrival.
        // The pointer comparison skips those that lost to another hit with the same id.
        if (added.value(hit->id) == hit) merged.append(added.take(hit->id));
    }
    std::stable_sort(merged.begin() + kept, merged.end(), comesFirst);
    std::inplace_merge(merged.begin(), merged.begin() + kept, merged.end(), comesFirst);
    return merged;
}

}  // namespace ostrel
