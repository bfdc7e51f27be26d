#pragma once

#include <QHash>
#include <QProcess>

#include "base/json.h"
#include "base/task.h"

namespace ostrel::test {

struct RawUser;

/// A device of an independent Matrix client, with end-to-end encryption: the other party of a test.
/// Calls spin the event loop until they are answered, and throw when the peer fails or gives up waiting.
class Peer : public QObject {
public:
    /// Signs in as a new device of `user`, and returns once its keys are published.
    explicit Peer(const RawUser& user);
    ~Peer() override;

    QString userId() const { return _identity["userId"].toString(); }
    QString deviceId() const { return _identity["deviceId"].toString(); }
    QString curve25519() const { return _identity["curve25519"].toString(); }
    QString ed25519() const { return _identity["ed25519"].toString(); }

    /// Runs any command of tests/peer/peer.js.
    Json call(const QString& command, const Json& arguments = Json::object());

    /// Freezes the peer and lets it go on, as if it were offline in between.
    void suspend();
    void resume();

    /// Returns once the peer holds the keys of `device`, one of `owner`'s; with a foreign owner they need an
    /// encrypted room in common.
    void knowDevice(const RawUser& owner, const QString& device);
    void join(const QString& room);
    /// Both return the event id, and encrypt if the room is encrypted.
    QString send(const QString& room, const QString& type, const Json& content);
    QString sendText(const QString& room, const QString& body);
    /// Waits until the peer can read the event. Returns its "sender", "type", "content" and "encrypted".
    Json read(const QString& room, const QString& eventId);
    /// Whether the peer can read `event` with the keys that it holds now.
    bool canRead(const Json& event);

private:
    void takeAnswers();

    QProcess _process;
    QHash<qint64, Completer<Json>> _pending;
    qint64 _lastId = 0;
    Json _identity;
};

}  // namespace ostrel::test
