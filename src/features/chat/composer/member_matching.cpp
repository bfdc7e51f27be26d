/*
 * Picks at most six members for a typed query. The query is lower-cased once, each member gets a
 * rank or is dropped, and the ranks are joined from best to worst. Members of equal rank keep the
 * order of the incoming list.
 */
#include "features/chat/composer/member_matching.h"

#include <array>
#include <optional>

namespace ostrel {
namespace {

constexpr qsizetype kMaxMatches = 6;

// The order is the order of preference, and `count` only sizes the array of ranks.
enum class MemberRank { nameStarts, idStarts, contains, count };

std::optional<MemberRank> rankOf(const matrix::Member& member, const QString& query) {
    // Every member ranks alike here, so the first six in the list's order are offered.
    if (query.isEmpty()) return MemberRank::contains;
    const QString name = member.name().toLower();
    if (name.startsWith(query)) return MemberRank::nameStarts;
    const QString id = member.id.toString().toLower();
    if (id.startsWith(u'@' + query) || id.startsWith(query)) return MemberRank::idStarts;
    if (name.contains(query) || id.contains(query)) return MemberRank::contains;
    return std::nullopt;
}

}  // namespace

QList<matrix::Member> matchMembers(const QList<matrix::Member>& members, const QString& query) {
    const QString lowered = query.toLower();
    std::array<QList<matrix::Member>, qToUnderlying(MemberRank::count)> byRank;
    for (const matrix::Member& member : members) {
        const auto rank = rankOf(member, lowered);
        if (!rank) continue;
        // Six of one rank already fill the result, so more need not be copied.
        if (auto& ranked = byRank[qToUnderlying(*rank)]; ranked.size() < kMaxMatches) ranked.append(member);
    }

    QList<matrix::Member> matches;
    for (const auto& ranked : byRank) matches += ranked;
    // With four name matches and five looser ones, the result is those four and the first two of
    // the others.
    return matches.mid(0, kMaxMatches);
}

}  // namespace ostrel
