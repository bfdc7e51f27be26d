/*
 * Holds the account data by type, with an index from room to direct chat partner derived from one
 * of those types. Syncs, the store and finished local writes all enter through apply(), which
 * updates both before it announces anything. modify() builds on fetch() and set(), so that a
 * change starts from the server's copy instead of the possibly older local one.
 */
#include "matrix/account/account_data.h"

#include <utility>

#include "matrix/api/api.h"
#include "matrix/client.h"
#include "matrix/event_types.h"

namespace ostrel::matrix {

JsonView AccountData::content(const QString& type) const {
    const auto found = _contents.constFind(type);
    return found != _contents.cend() ? found->view() : JsonView();
}

Task<std::optional<Json>> AccountData::fetch(QString type) {
    try {
        co_return co_await _client.api().get(Path("v3/user/{}/account_data/{}", _client.userId(), type));
    } catch (const MatrixError& error) {
        // Having no such data is an ordinary answer; other errors go on to the caller.
        if (error.code() != u"M_NOT_FOUND") throw;
    }
    co_return std::nullopt;
}

Task<> AccountData::set(QString type, Json content) {
    bool wasOvertaken = false;
    // Serves as the connection's context: when the coroutine ends, its destruction disconnects the
    // lambda, which refers to locals.
    const QObject meanwhile;
    // Connected before the request goes out, so that no change during the upload is missed.
    connect(this, &AccountData::changed, &meanwhile,
            [&](const QString& each) { wasOvertaken |= each == type; });
    co_await _client.api().put(Path("v3/user/{}/account_data/{}", _client.userId(), type), content);

    // What the sync brought meanwhile may be another device's later write, which it would not bring again.
    try {
        // The flag is cleared before each fetch, so a change that arrives during the fetch causes
        // another round. The loop also ends once the local copy equals `content`.
        while (std::exchange(wasOvertaken, false) && _client.isLoggedIn() &&
               this->content(type) != content.view())
            content = (co_await fetch(type)).value_or(content);
    } catch (const Error&) {
        co_return;  // The write has succeeded, and the sync will bring whichever is the last.
    }
    // After a logout the value is dropped, so it doesn't refill what clear() emptied.
    if (_client.isLoggedIn()) apply({{type, std::move(content)}});
}

Task<> AccountData::modify(QString type, std::function<void(Json&)> change) {
    // Held until the write is done; otherwise two callers could read the same copy and the later
    // write would undo the earlier one. A direct set() doesn't take this lock.
    const auto turn = co_await _modifying.lock();
    Json content = (co_await fetch(type)).value_or(Json::object());
    change(content);
    co_await set(type, std::move(content));
}

std::optional<UserId> AccountData::directPartnerOf(const RoomId& room) const {
    const auto found = _directPartners.constFind(room);
    return found != _directPartners.cend() ? std::optional(*found) : std::nullopt;
}

Task<> AccountData::addDirectChat(UserId partner, RoomId room) {
    return modify(event_type::kDirect, [partner, room](Json& chats) {
        QStringList rooms = chats[partner.toString()].toStringList();
        if (!rooms.contains(room.toString())) rooms.append(room.toString());
        chats.set(partner.toString(), rooms);
    });
}

void AccountData::apply(const AccountDataMap& contents) {
    _contents.insert(contents);
    // Done before the signals, so that a slot which asks for a direct partner gets the new answer.
    if (contents.contains(event_type::kDirect)) indexDirectChats();
    for (const QString& type : contents.keys()) emit changed(type);
}

void AccountData::clear() {
    _directPartners.clear();
    // The contents are emptied before the first signal, so slots already see the cleared state.
    for (const QString& type : std::exchange(_contents, {}).keys()) emit changed(type);
}

void AccountData::indexDirectChats() {
    // Rebuilt from nothing, since rooms that left the list must lose their partner too.
    _directPartners.clear();
    for (const auto& [partner, rooms] : content(event_type::kDirect).members()) {
        for (const QString& room : rooms.toStringList())
            _directPartners.insert(RoomId(room), UserId(partner));
    }
}

}  // namespace ostrel::matrix
