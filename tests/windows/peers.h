#pragma once

#include <QImage>
#include <QProcess>

#include "base/json.h"
#include "helper_protocol.pb.h"
#include "support/homeserver.h"
#include "windows/program.h"

namespace ostrel::test {

/// Runs a command of tests/peer/peer.js. The peer lives outside Wine, where no pipe reaches: it follows one
/// file and answers into another.
Json askPeer(const QString& command, const Json& arguments);

bool contains(const QImage& image, QColor colour);

inline const QColor kAccent(0x4F8CFF);
inline const QColor kSuccess(0x34D399);

/// The program's profile, emptied: nobody has signed in, and the introduction has been seen.
QString freshProfile();
/// Signs `user` in through the window's sign-in screen, as typed; a fatal failure names the step that failed.
void signIn(Program& program, const RawUser& user);

// The other device of the calls is ostrel-call-peer on Linux, with the media server of the call tests; the
// script starts both in the network of its own that Wine runs in too. The peer's microphone is an 880 Hz tone
// and its camera shows the colour bars from right to left.
inline constexpr int kPeerTone = 880;

/// An access token of the media server for `room`, as a token service hands them out.
QString mediaToken(const QString& identity, const QString& room);
QString mediaServer(const QString& scheme);
/// What the media server has counted, and the packets of media and data in there that arrived in the clear.
Json mediaServerCounts();
qint64 plaintextPackets(const Json& counts);

/// One side of the call, spoken to in the protocol of ostrel-media.
class MediaSide {
public:
    virtual ~MediaSide() = default;

    /// Sends the command and waits for its answer; fails with its error, named by `what`.
    media::protocol::Answer command(media::protocol::Command command, const QString& what);
    /// Sends a command without waiting for its answer, and gives its id.
    quint64 request(media::protocol::Command command);
    media::protocol::Answer answerTo(quint64 id, const QString& what);

    /// Gives the media encryption a participant's key; the answer is not waited for.
    quint64 setKey(const QString& identity, int index, const QByteArray& key);
    /// Connects to the media server, encrypted, with the microphone and the camera on.
    void connect(const QString& room, const QString& identity);
    void join(const QString& room, const QString& identity, const QString& other, const QByteArray& ownKey,
              const QByteArray& otherKey, int index);
    void sendData(const QString& text, const QString& to);
    void disconnect();

    /// What this side has received, as `HelperCallMedia::reception` gives it.
    Json reception();
    Json receivedFrom(const QString& identity) { return reception()[identity]; }
    /// The identities in the latest participant list that this side reported.
    QStringList participants();

protected:
    virtual void send(const QByteArray& frame) = 0;
    /// Everything that this side has written so far.
    virtual QByteArray output() = 0;

private:
    /// The messages in `output`, in order.
    QList<media::protocol::FromHelper> messages();

    quint64 _lastId = 0;
};

/// A fresh ostrel-call-peer on Linux, where no pipe reaches: it follows one file and answers into another.
/// The script starts one for each folder that holds a file "start".
class CallPeer final : public MediaSide {
public:
    CallPeer();
    ~CallPeer() override;

protected:
    void send(const QByteArray& frame) override;
    QByteArray output() override;

private:
    QString _folder;
};

/// Whether `side` hears the tone of `hz` from `identity`, and sees its pictures and data.
bool hears(MediaSide& side, const QString& identity, int hz);
/// Whether `seen` are the colour bars, or the reversed ones.
bool barsAre(JsonView seen, bool reversed);

}  // namespace ostrel::test
