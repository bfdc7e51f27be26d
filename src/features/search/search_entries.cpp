/*
 * Lays out the search page as a flat list of entries and turns single hits into the texts,
 * highlights and pictures of a row. The entry lists hold only pointers to hits; `searchRowOf` does
 * the costlier work of cutting excerpts and looking up rooms for one hit at a time. Texts are
 * simplified or cut before their highlights are computed, since the positions refer to the text as
 * shown.
 */
#include "features/search/search_entries.h"

#include "core/matrix/display_names.h"
#include "core/matrix/mxc_image.h"
#include "features/search/search_strings.h"
#include "matrix/client.h"
#include "matrix/rooms/room.h"
#include "matrix/rooms/room_members.h"

namespace ostrel {
namespace {

using Kind = SearchEntry::Kind;

constexpr qsizetype kHitsPerSection = 4;
constexpr int kChatExcerptLength = 80;

SearchRowData messageRowOf(const SearchHit& hit, const SearchQuery& query, matrix::Room& room) {
    // An unknown sender is requested, and the row is built at once with what `get` has for them.
    if (!room.members().find(hit.sender)) room.members().request(hit.sender);
    const QString sender = userDisplayName(room.members().get(hit.sender)).simplified();
    const QString roomName = roomDisplayName(room).simplified();
    const QString excerpt = snippetFor(hit.text, query);
    if (hit.section == SearchSection::files) {
        // A file without a name is titled with its excerpt.
        const QString title = hit.title.isEmpty() ? excerpt : hit.title.simplified();
        return {.kind = Kind::hit,
                .title = title,
                .titleHighlights = textHighlights(title, query),
                .subtitle = roomName + " · " + sender,
                .icon = hit.icon};
    }

    const QString prefix = sender + ": ";
    QList<int> highlights = textHighlights(excerpt, query);
    // The even places hold the starts, and only they move with the prefix. With `Anna: `, six
    // characters long, a highlight of 4, 3 becomes 10, 3.
    for (qsizetype start = 0; start < highlights.size(); start += 2)
        highlights[start] += static_cast<int>(prefix.size());
    return {.kind = Kind::hit,
            .isMessage = true,
            .title = roomName,
            .subtitle = prefix + excerpt,
            .subtitleHighlights = highlights,
            .avatar = avatarSource(room.client(), room.avatarUrl()),
            .avatarKey = room.id().toString()};
}

}  // namespace

// An empty scope stands for all sections. The switch has no default, so a new section needs a case
// here or it runs into the unreachable end.
QString searchScopeLabel(SearchScope scope, Strings strings) {
    const SearchStrings texts(strings);
    if (!scope) return texts.all();
    switch (*scope) {
        case SearchSection::chats: return texts.chats();
        case SearchSection::people: return texts.people();
        case SearchSection::messages: return texts.messages();
        case SearchSection::files: return texts.files();
        case SearchSection::settings: return texts.settings();
    }
    Q_UNREACHABLE();
}

QString SearchEntry::key() const {
    // The text of a "show all" entry contains the number of hits, which grows during a search.
    // Leaving it out keeps the key the same from 12 hits to 13.
    const QString name = hit ? hit->id : kind == Kind::showAll ? QString() : text;
    return QString::number(static_cast<int>(kind)) + QString::number(static_cast<int>(section)) + name;
}

std::vector<SearchEntry> startPageEntries(const QStringList& history, const SearchHits& recentChats,
                                          Strings strings) {
    const SearchStrings texts(strings);
    std::vector<SearchEntry> entries;
    if (!history.isEmpty()) entries.push_back({Kind::historyHeader, texts.recentSearches()});
    for (const QString& search : history) entries.push_back({Kind::recent, search});
    if (!recentChats.isEmpty()) entries.push_back({Kind::header, texts.recentlyActive()});
    for (const SearchHitPtr& hit : recentChats) entries.push_back({.kind = Kind::hit, .hit = hit});
    // The hint closes the page in every case and is its only entry if there is neither history nor
    // a recent chat.
    entries.push_back({Kind::hint});
    return entries;
}

std::vector<SearchEntry> resultEntries(const GlobalSearchState& state, SearchScope scope, qsizetype limit,
                                       Strings strings) {
    std::vector<SearchEntry> entries;
    for (const SearchSection section : kSearchSections) {
        const SearchHits hits = state.hitsOf(section);
        const bool loading = state.loading.contains(section);
        // A section without hits still gets its header while it is loading, and vanishes if it
        // ends up empty.
        if ((scope && scope != section) || (hits.isEmpty() && !loading)) continue;

        entries.push_back({Kind::header, searchScopeLabel(section, strings), section, loading});
        // Without a scope, five hits give a header, four hits and a "show all" entry for 5;
        // exactly four give no such entry. With a scope, `limit` applies instead and that entry is
        // not added.
        for (const SearchHitPtr& hit : hits | std::views::take(scope ? limit : kHitsPerSection))
            entries.push_back({.kind = Kind::hit, .section = section, .hit = hit});
        if (!scope && hits.size() > kHitsPerSection)
            entries.push_back(
                {Kind::showAll, SearchStrings(strings).showAll(static_cast<int>(hits.size())), section});
    }
    return entries;
}

SearchRowData searchRowOf(const SearchHit& hit, const SearchQuery& query, matrix::Client& client) {
    matrix::Room* room = client.room(hit.room);
    // Only message and file hits carry a sender, which tells them apart from a person's hit that
    // also names a room. If the room is no longer known, the row is made from the hit alone.
    if (room && !hit.sender.isEmpty()) return messageRowOf(hit, query, *room);

    const QString title = hit.title.simplified();
    const QString subtitle = hit.section == SearchSection::chats
                                 ? snippetFor(hit.text, query, kChatExcerptLength)
                                 : snippetFor(hit.text, query);
    return {.kind = Kind::hit,
            .title = title,
            .titleHighlights = textHighlights(title, query),
            .subtitle = subtitle,
            .subtitleHighlights = textHighlights(subtitle, query),
            .icon = hit.icon,
            .avatar = avatarSource(client, hit.avatarUrl),
            .avatarKey = hit.id};
}

}  // namespace ostrel
