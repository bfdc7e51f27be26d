#pragma once

#include <optional>

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QUrl>

#include "base/task.h"
#include "matrix/account/presence.h"
#include "matrix/ids.h"

namespace ostrel::matrix {

class Client;

struct Profile {
    UserId userId;
    QString displayName;  ///< Empty when none is set.
    QUrl avatarUrl;

    bool operator==(const Profile&) const = default;
};

/// People outside any one room: profiles, the directory, presence and the ignore list.
class Users : public QObject {
    Q_OBJECT

public:
    explicit Users(Client& client) : _client(client) {}

    /// Always asks the server.
    Task<Profile> profile(UserId user);
    /// Searches the server's user directory.
    Task<QList<Profile>> search(QString term, int limit);

    /// What the sync last reported, else what the server says; offline when it does not say.
    Task<Presence> presence(UserId user);
    /// See also `SyncLoop::setPresence`, which every sync asserts anew.
    Task<> setOwnPresence(PresenceState state, std::optional<QString> statusMessage = {});

    QList<UserId> ignored() const;
    bool isIgnored(const UserId& user) const;
    /// Leaves the direct chats with `user` and declines their invitations, then ignores them. Any change of
    /// the ignore list makes the sync start over, so that stored history follows it.
    Task<> ignore(UserId user);
    Task<> unignore(UserId user);

    /// Takes in what a sync brought.
    void apply(const QList<Presence>& presences);
    void clear();

signals:
    void presenceChanged(const ostrel::matrix::Presence& presence);

private:
    JsonView ignoreList() const;

    Client& _client;
    QHash<UserId, Presence> _presences;
};

}  // namespace ostrel::matrix
