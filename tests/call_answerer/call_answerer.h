#pragma once

#include <memory>

#include <QHash>
#include <QUrl>

#include "base/clock.h"
#include "base/http_client.h"
#include "base/json.h"
#include "base/task.h"
#include "features/call/controller/call_media.h"
#include "features/call/rtc/focus.h"

namespace ostrel::test {

/// A user who takes every call that someone starts in an unencrypted room of theirs, with a tone for a
/// microphone and colour bars for a camera, and leaves once nobody else is in it. Invitations are accepted,
/// so that a new chat with the user works too. One call at a time: another room waits until it is over.
///
/// The media are those of ostrel-call-peer. Calls in encrypted rooms are left unanswered, since their media
/// keys would need the user's own encryption.
class CallAnswerer : public QObject {
    Q_OBJECT

public:
    struct Options {
        QUrl homeserver;
        QString user;
        QString password;
        QString mediaProgram;
    };

    explicit CallAnswerer(Options options);
    ~CallAnswerer() override;

    /// Signs in and follows the user's rooms, until `stop`.
    Detached run();
    /// Leaves the call in progress and signs out.
    Task<> stop();

signals:
    /// Signing in failed, or the homeserver announces no media server: there is nothing to do.
    void failed(const QString& reason);

private:
    struct Member {
        QString sender;
        Json content;
        qint64 sentTs = 0;
    };
    struct Room {
        bool encrypted = false;
        bool toldEncrypted = false;
        QHash<QString, Member> members;  ///< By state key.
    };

    Task<Json> request(QByteArray method, QString path, Json body = {}, Duration timeout = 30s);
    Task<> signIn();
    Task<> followRooms();
    void take(JsonView sync);
    /// Joins a room that the user is invited to.
    Detached accept(QString room);
    Task<> withdrawLeftovers();
    /// Answers, or hangs up, as the rooms' calls now stand.
    Detached settle();
    /// One step of `settle`; false when there was nothing to do. Never throws.
    Task<bool> act();
    /// A room with a call to answer, or none.
    QString nextToAnswer();
    bool othersInCall(const QString& room) const;
    Task<> answer(QString room);
    Task<> hangUp();
    Task<> setMembership(QString room, Json content);

    Options _options;
    SystemClock _clock;
    NetworkHttpClient _http{_clock};
    QString _token;
    QString _userId;
    QString _deviceId;
    call::LivekitFocus _focus;
    QHash<QString, Room> _rooms;
    bool _stopping = false;
    bool _busy = false;
    QString _inCall;
    std::unique_ptr<call::CallMedia> _media;
    bool _mediaEnded = false;
};

}  // namespace ostrel::test
