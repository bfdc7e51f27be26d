/*
 * Turns the text, the scope and the limit into the lines of the search screen. refresh() rebuilds
 * the lines from the search's state or, without a query, from the history and the recent chats. A
 * new text or scope goes through restart(), which first puts the selection and the limit back,
 * while new results or a changed history call refresh() alone. `_hitRows` holds the row of each
 * hit, so that the selection steps over headers and other lines.
 */
#include "features/search/search_screen_controller.h"

#include "core/prefs/chat_prefs.h"
#include "core/utils/format.h"
#include "features/search/hit_opener.h"
#include "features/search/search_history.h"
#include "matrix/client.h"
#include "matrix/rooms/room.h"
#include "matrix/rooms/rooms.h"

namespace ostrel {
namespace {

constexpr qsizetype kHitsPerStep = 50;

}  // namespace

SearchScreenController::SearchScreenController(Services services,
                                               std::unique_ptr<GlobalSearchController> search,
                                               std::unique_ptr<HitOpener> opener)
    : _services(services),
      _search(std::move(search)),
      _opener(std::move(opener)),
      _rows([this](const SearchEntry& entry) { return QVariant::fromValue(present(entry)); }),
      _followRooms([this] { hasQuery() ? _rows.presentAgain() : refresh(); }) {
    connect(_search.get(), &GlobalSearchController::changed, this, &SearchScreenController::refresh);
    connect(&services.history, &SearchHistoryController::changed, this, &SearchScreenController::refresh);
    // With a query the same entries are just presented again; without one they are rebuilt, since
    // the recent chats are among them.
    connect(&services.client.rooms(), &matrix::Rooms::roomChanged, this, [this] { _followRooms.request(); });
    // Goes to the search directly, because setText() ignores a text that has not changed.
    connect(&Strings::installed(), &ObservableBase::changed, this, [this] { _search->input(_text); });
    restart();
}

SearchScreenController::~SearchScreenController() = default;

void SearchScreenController::setText(const QString& text) {
    if (!assign(_text, text)) return;
    _search->input(text);
    restart();
    emit textChanged();
}

QStringList SearchScreenController::scopeLabels() const {
    const GlobalSearchState& state = _search->state();
    QStringList labels;
    for (const SearchScope scope : kSearchScopes) {
        const QString label = searchScopeLabel(scope, Strings::current());
        labels.append(hasQuery()
                          ? label + ' ' + QString::number(scope ? state.hitsOf(*scope).size() : state.total())
                          : label);
    }
    return labels;
}

int SearchScreenController::scopeIndex() const {
    return static_cast<int>(std::ranges::find(kSearchScopes, _scope) - kSearchScopes.begin());
}

void SearchScreenController::setScopeIndex(int index) {
    // Adding the count keeps the remainder from being negative: of six scopes, -1 gives 5 and 6
    // gives 0. The index must not be below -6.
    setScope(kSearchScopes[(index + scopeCount()) % scopeCount()]);
}

void SearchScreenController::setScope(SearchScope scope) {
    _scope = scope;
    restart();
}

void SearchScreenController::moveSelection(int steps) {
    if (_hitRows.isEmpty()) return;
    // Asks for more before the clamp, which then sees the longer list. With 50 of 80 hits shown
    // and the last one selected, at 49, one step raises the limit to 100 and selects 50 instead of
    // staying at 49.
    if (_selectedHit + steps >= _hitRows.size()) showMore();
    _selectedHit = std::clamp<qsizetype>(_selectedHit + steps, 0, _hitRows.size() - 1);
    emit changed();
}

void SearchScreenController::activate(int row) {
    if (row < 0 || row >= _rows.rowCount()) return;
    // A copy, because setScope() and setText() rebuild the rows while its values are in use.
    const SearchEntry entry = _rows.rows()[row];
    if (entry.kind == SearchEntry::Kind::showAll) return setScope(entry.section);
    if (entry.kind == SearchEntry::Kind::recent) return setText(entry.text);
    if (!entry.hit) return;
    _services.history.add(_search->state().query.raw);
    _opener->open(*entry.hit);
}

void SearchScreenController::forgetSearch(const QString& text) {
    _services.history.remove(text);
}

void SearchScreenController::clearHistory() {
    _services.history.clear();
}

/// Not at once, because the view may be in the middle of taking in a change.
void SearchScreenController::showMoreSoon() {
    post(*this, [this] { showMore(); });
}

void SearchScreenController::showMore() {
    // The limit counts only under the scope of one section, and grows only while that section has
    // hits beyond it.
    if (!_scope || _search->state().hitsOf(*_scope).size() <= _limit) return;
    _limit += kHitsPerStep;
    refresh();
}

SearchRowData SearchScreenController::present(const SearchEntry& entry) const {
    if (!entry.hit) return {.kind = entry.kind, .loading = entry.loading, .title = entry.text};
    const SearchHit& hit = *entry.hit;
    SearchRowData row = searchRowOf(hit, _search->state().query, _services.client);
    // A hit with a sender must have a time in its rank, which is read here without asking.
    if (!hit.sender.isEmpty()) {
        row.time = formatListTimestamp(QDateTime::fromMSecsSinceEpoch(*hit.rank.time), _services.clock.now(),
                                       Strings::current(), _services.prefs.prefs().use24HourTime);
    }
    return row;
}

void SearchScreenController::restart() {
    _selectedHit = 0;
    _limit = kHitsPerStep;
    refresh();
    emit restarted();
}

void SearchScreenController::refresh() {
    const Strings strings = Strings::current();
    _rows.setRows(hasQuery()
                      ? resultEntries(_search->state(), _scope, _limit, strings)
                      : startPageEntries(_services.history.searches(), _search->recentChats(), strings));
    _hitRows.clear();
    for (int row = 0; row < _rows.rowCount(); ++row) {
        if (_rows.rows()[row].hit) _hitRows.append(row);
    }
    // The list may have become shorter. Without any hit the selection is 0 too, and selectedRow()
    // then gives -1.
    if (_selectedHit >= _hitRows.size()) _selectedHit = 0;
    emit changed();
}

}  // namespace ostrel
