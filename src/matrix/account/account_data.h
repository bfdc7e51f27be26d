#pragma once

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
    /// The server's present copy, for changing it without losing what another device has just written.
    Task<std::optional<Json>> fetch(QString type);
    /// Writes to the server; `content` answers with the new value once this returns.
    Task<> set(QString type, Json content);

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
    AsyncMutex _directChatWrites;
};

}  // namespace ostrel::matrix
