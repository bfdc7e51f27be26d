#pragma once

#include <QQmlEngine>

#include "features/search/global_search.h"

// The lines of the search screen's list, and what each of them shows.
namespace ostrel {

/// One section, or all of them if empty.
using SearchScope = std::optional<SearchSection>;

/// In the order of the chips.
inline constexpr std::array<SearchScope, 6> kSearchScopes = {std::nullopt,          SearchSection::chats,
                                                             SearchSection::people, SearchSection::messages,
                                                             SearchSection::files,  SearchSection::settings};

QString searchScopeLabel(SearchScope scope, Strings strings);

struct SearchEntry {
    enum class Kind { header, historyHeader, hit, showAll, recent, hint };

    Kind kind = Kind::header;
    QString text;
    SearchSection section = SearchSection::chats;
    bool loading = false;
    SearchHitPtr hit;

    QString key() const;
    bool operator==(const SearchEntry&) const = default;
};

std::vector<SearchEntry> startPageEntries(const QStringList& history, const SearchHits& recentChats,
                                          Strings strings);

/// Under a section's own scope its first `limit` hits. Empty once it is certain that nothing was found.
std::vector<SearchEntry> resultEntries(const GlobalSearchState& state, SearchScope scope, qsizetype limit,
                                       Strings strings);

struct SearchRowData {
    Q_GADGET
    QML_VALUE_TYPE(searchRow)
    Q_PROPERTY(bool isHit READ isHit CONSTANT)
    Q_PROPERTY(bool isShowAll READ isShowAll CONSTANT)
    Q_PROPERTY(bool isRecent READ isRecent CONSTANT)
    Q_PROPERTY(bool isHint READ isHint CONSTANT)
    Q_PROPERTY(bool clearsHistory READ clearsHistory CONSTANT)
    Q_PROPERTY(bool loading MEMBER loading CONSTANT)
    Q_PROPERTY(bool isMessage MEMBER isMessage CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QList<int> titleHighlights MEMBER titleHighlights CONSTANT)
    Q_PROPERTY(QString subtitle MEMBER subtitle CONSTANT)
    Q_PROPERTY(QList<int> subtitleHighlights MEMBER subtitleHighlights CONSTANT)
    Q_PROPERTY(QString time MEMBER time CONSTANT)
    Q_PROPERTY(QString icon MEMBER icon CONSTANT)
    Q_PROPERTY(QUrl avatar MEMBER avatar CONSTANT)
    Q_PROPERTY(QString avatarKey MEMBER avatarKey CONSTANT)

public:
    SearchEntry::Kind kind = SearchEntry::Kind::header;
    bool loading = false;
    bool isMessage = false;
    QString title;
    QList<int> titleHighlights;
    QString subtitle;
    QList<int> subtitleHighlights;
    QString time;
    QString icon;
    QUrl avatar;
    QString avatarKey;

    bool isHit() const { return kind == SearchEntry::Kind::hit; }
    bool isShowAll() const { return kind == SearchEntry::Kind::showAll; }
    bool isRecent() const { return kind == SearchEntry::Kind::recent; }
    bool isHint() const { return kind == SearchEntry::Kind::hint; }
    bool clearsHistory() const { return kind == SearchEntry::Kind::historyHeader; }
};

/// Without the time. Asks the room for a sender whom it does not know yet.
SearchRowData searchRowOf(const SearchHit& hit, const SearchQuery& query, matrix::Client& client);

}  // namespace ostrel
