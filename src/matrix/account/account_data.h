#pragma once

#include <functional>
#include <optional>

#include <QHash>
#include <QObject>

#include "base/async.h"
#include "base/json.h"
#include "matrix/ids.h"

namespace ostrel::matrix {

class Client;

/// Account data contents by type.
using AccountDataMap = QHash<QString, Json>;

/// The account's global account data, as the sync brought it. A room's own is on `Room`.
class AccountData : public QObject {
    Q_OBJECT

public:
    explicit AccountData(Client& client) : _client(client) {}

    const AccountDataMap& all() const { return _contents; }
    bool contains(const QString& type) const { return _contents.contains(type); }
    /// Absent when there is none. Valid until the next change.
    JsonView content(const QString& type) const;
    /// The server's present copy, which the sync may not have brought yet.
    Task<std::optional<Json>> fetch(QString type);
    /// Writes to the server; `content` answers with the new value once this returns.
    Task<> set(QString type, Json content);
    /// Changes the server's present copy, an empty object if it has none. Calls take turns.
    Task<> modify(QString type, std::function<void(Json&)> change);

    /// Who `room` is a direct chat with according to "m.direct".
    std::optional<UserId> directPartnerOf(const RoomId& room) const;
    Task<> addDirectChat(UserId partner, RoomId room);

    /// Takes in what a sync or the store brought.
    void apply(const AccountDataMap& contents);
    void clear();

signals:
    void changed(const QString& type);

private:
    void indexDirectChats();

    Client& _client;
    AccountDataMap _contents;
    QHash<RoomId, UserId> _directPartners;
    AsyncMutex _modifying;
};

}  // namespace ostrel::matrix
