/*
 * Turns what is typed into a list of people, or offers the partners of direct chats while the
 * query is empty. Text enters through input, waits for the settle timer and reaches setQuery,
 * which either shows the suggestions or starts a search. Both ways end in show, which drops
 * excluded people, and in present, which builds the rows. Searches run detached and may overlap,
 * so each carries the value of _generation it was started with and gives up its results once that
 * counter has moved on.
 */
#include "features/people/user_search.h"

#include "core/matrix/mxc_image.h"
#include "core/matrix/permalinks.h"
#include "core/utils/describe_error.h"
#include "features/people/people_strings.h"
#include "matrix/client.h"
#include "matrix/event_types.h"
#include "matrix/rooms/room.h"
#include "matrix/rooms/room_members.h"
#include "matrix/rooms/rooms.h"

namespace ostrel {
namespace {

QString shownName(const matrix::Profile& person) {
    const QString name = person.displayName.trimmed();
    return name.isEmpty() ? person.userId.toString() : name;
}

}  // namespace

// The typed person goes in first and unchecked, so the directory's entry for the same id is
// dropped in its favour. With B typed and a directory of A, B and the own user, the result is B,
// A.
QList<matrix::Profile> mergeSearchResults(const std::optional<matrix::Profile>& typed,
                                          const QList<matrix::Profile>& directory,
                                          const matrix::UserId& own) {
    QList<matrix::Profile> people;
    QSet<matrix::UserId> seen;
    if (typed) {
        people.append(*typed);
        seen.insert(typed->userId);
    }
    for (const matrix::Profile& person : directory) {
        if (person.userId == own || seen.contains(person.userId)) continue;
        seen.insert(person.userId);
        people.append(person);
    }
    return people;
}

QList<matrix::Profile> suggestedFromDirectChats(matrix::Client& client) {
    QList<matrix::Profile> people;
    QSet<matrix::UserId> seen;
    for (matrix::Room* room : client.rooms().all()) {
        const std::optional<matrix::UserId> partner = room->directPartner();
        // Several direct chats with one partner give one entry, with the name and avatar taken
        // from the first such room.
        if (!partner || *partner == client.userId() || seen.contains(*partner)) continue;
        seen.insert(*partner);
        const std::optional<matrix::Member> member = room->members().find(*partner);
        if (!member) room->members().request(*partner);
        // For a member not found in the room, name and avatar stay empty, and present then titles
        // the row with the user id.
        people.append(
            {*partner, member ? member->displayName : QString(), member ? member->avatarUrl : QUrl()});
    }
    return people;
}

UserSearchController::UserSearchController(matrix::Client& client, Clock& clock, QString hint,
                                           QSet<matrix::UserId> excluded)
    : _client(client), _settle(clock), _hint(std::move(hint)), _excluded(std::move(excluded)) {
    connect(&client.rooms(), &matrix::Rooms::roomChanged, this, [this] {
        if (_query.isEmpty()) show(suggestedFromDirectChats(_client));
    });
    show(suggestedFromDirectChats(client));
}

void UserSearchController::input(const QString& text) {
    if (text == _text) return;
    _text = text;
    emit textChanged();
    // Stopped before the empty check, so that a query still waiting in the timer cannot come back
    // after the field was emptied.
    _settle.stop();
    const QString query = text.trimmed();
    if (query.isEmpty()) return setQuery({});
    // Typing "ann" and then a blank gives the same trimmed query, which setQuery ignores, so no
    // second search runs.
    _settle.start(kSettleTime, [this, query] { setQuery(query); });
}

void UserSearchController::clear() {
    _settle.stop();
    _text.clear();
    emit textChanged();
    setQuery({});
}

void UserSearchController::setQuery(const QString& query) {
    if (query == _query) return;
    _query = query;
    // Raised for an empty query too: a search still under way must not replace the suggestions.
    ++_generation;
    _error.clear();
    if (query.isEmpty()) {
        // An outdated search returns without touching _loading, so it has to be reset here.
        _loading = false;
        return show(suggestedFromDirectChats(_client));
    }
    search(query, _generation).detach();
}

void UserSearchController::retry() {
    if (_query.isEmpty()) return;
    _error.clear();
    // Goes past setQuery, which would return early because the query is unchanged.
    search(_query, ++_generation).detach();
}

// The query is taken by value because the coroutine outlives the call that started it.
Task<> UserSearchController::search(QString query, int generation) {
    _loading = true;
    emit changed();
    std::optional<matrix::Profile> typed;
    if (const std::optional<matrix::UserId> id = parseUserId(query)) {
        try {
            typed = co_await _client.users().profile(*id);
        } catch (const std::exception&) {
            // An id whose profile cannot be fetched is still offered, without name or avatar.
            typed = matrix::Profile{*id, {}, {}};
        }
    }
    QList<matrix::Profile> directory;
    try {
        directory = co_await _client.users().search(query, kDirectoryLimit);
    } catch (const std::exception&) {
        if (generation != _generation) co_return;
        // A directory failure becomes an error only when there is no typed id to show; otherwise
        // the list holds that one person.
        if (!typed) {
            _loading = false;
            _error = describeError(std::current_exception());
            _results.clear();
            _rows.setRows({});
            emit changed();
            co_return;
        }
    }
    if (generation != _generation) co_return;
    _loading = false;
    show(mergeSearchResults(typed, directory, _client.userId()));
}

void UserSearchController::show(QList<matrix::Profile> people) {
    // Filtered here rather than in the merge, so that suggestions and a typed id are covered as
    // well.
    people.removeIf([this](const matrix::Profile& person) { return _excluded.contains(person.userId); });
    _results = std::move(people);
    present();
}

void UserSearchController::present() {
    std::vector<PersonRow> rows;
    for (const matrix::Profile& person : _results) {
        rows.push_back({person.userId.toString(), shownName(person), avatarSource(_client, person.avatarUrl),
                        _selected.contains(person.userId.toString())});
    }
    _rows.setRows(std::move(rows));
    emit changed();
}

std::optional<matrix::Profile> UserSearchController::find(const QString& userId) const {
    const auto person = std::ranges::find(_results, matrix::UserId(userId), &matrix::Profile::userId);
    return person == _results.end() ? std::nullopt : std::optional(*person);
}

void UserSearchController::setSelected(QSet<QString> userIds) {
    // Selection is kept by id apart from the results, so it survives a new query and is applied
    // whenever the rows are rebuilt.
    _selected = std::move(userIds);
    present();
}

void UserSearchController::pick(const QString& userId) {
    if (const auto person = find(userId)) emit picked(*person);
}

QString UserSearchController::emptyTitle() const {
    const PeopleStrings texts;
    return _query.isEmpty() ? texts.findPeople() : texts.noMatches();
}

QString UserSearchController::emptyMessage() const {
    const PeopleStrings texts;
    return _query.isEmpty() ? texts.findPeopleHint() : texts.nobodyMatches(_query);
}

}  // namespace ostrel
