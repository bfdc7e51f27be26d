#pragma once

#include <functional>
#include <memory>

#include <QTemporaryDir>

#include "base/clock.h"
#include "matrix/client.h"
#include "matrix/event.h"
#include "support/homeserver.h"

namespace ostrel::matrix {

class Timeline;

template <char Sigil>
void PrintTo(const Id<Sigil>& id, std::ostream* out) {
    *out << id.toString().toStdString();
}

}  // namespace ostrel::matrix

namespace ostrel::test {

/// A `matrix::Client` with a store of its own, signed in to Synapse as a new device and synced once.
class MatrixUser {
public:
    struct Options {
        /// Where the client connects, for example a proxy; the user's homeserver when empty.
        QUrl via;
        std::function<void(matrix::ClientConfig&)> configure;
        /// Real time when null.
        Clock* clock = nullptr;
        /// Otherwise the test calls `sync` itself.
        bool syncsInBackground = true;
    };

    /// A freshly registered user.
    MatrixUser() : MatrixUser(Options{}) {}
    explicit MatrixUser(Options options) : MatrixUser(RawUser::create(), std::move(options)) {}
    explicit MatrixUser(RawUser user) : MatrixUser(std::move(user), Options{}) {}
    MatrixUser(RawUser user, Options options);

    /// Another session of the same user, for acting behind the client's back.
    const RawUser raw;

    matrix::Client& client() const { return *_client; }
    matrix::Client* operator->() const { return _client.get(); }
    matrix::UserId id() const { return matrix::UserId(raw.id); }
    const matrix::ClientConfig& config() const { return _config; }

    /// Destroys the client; its store stays.
    void stop() { _client.reset(); }
    /// Makes a new client from the store, without waiting for a sync.
    void restart();
    /// One sync that starts now.
    void sync() const;

    /// Waits until the client has joined the room.
    matrix::Room& room(const QString& id) const;
    matrix::Room& room(const matrix::RoomId& id) const { return room(id.toString()); }

private:
    Options _options;
    SystemClock _systemClock;
    QTemporaryDir _folder;
    matrix::ClientConfig _config;
    std::unique_ptr<matrix::Client> _client;
};

Json textContent(const QString& body);

/// The bodies of the timeline's messages, oldest first.
QStringList bodies(const matrix::Timeline& timeline);

/// Pages back to the start of the room.
void loadAll(matrix::Timeline& timeline);

/// The client's database as one who has its key reads it: its tables, in an unencrypted file of SQLite, whose
/// bytes are returned. The client may be running. Empty without a database.
QByteArray readableStore(const matrix::ClientConfig& config);

/// Leaves the database of a stopped client as the versions before its encryption left it: the same tables,
/// unencrypted.
void decryptStore(const matrix::ClientConfig& config);

}  // namespace ostrel::test
