#pragma once

#include <functional>
#include <list>
#include <map>

#include "features/call/controller/call_backend.h"

namespace ostrel::test {

/// Media that does what the test says: operations are recorded, and fail while `failWith` is set.
class FakeCallMedia final : public call::CallMedia {
public:
    QStringList operations;  ///< "microphone on", "deafened off", "output speakers", ...
    std::optional<QString> failWith;
    QString ended;
    QList<std::tuple<QString, QByteArray, int>> keys;
    QList<call::AudioOutput> outputs{{"speakers", "Speakers"}};
    QList<call::CaptureSource> screens{{"screen:0", "Screen 1", false, {}}};
    QList<call::CaptureSource> windows;
    /// Until completed, `audioOutputs` and `captureSources` wait.
    std::optional<Completer<>> listGate;

    Task<> connect(bool, call::MediaOptions, QString, QUrl) override { return done("connect"); }
    Task<> disconnect() override { return done("disconnect"); }
    Task<> setMicrophone(bool on) override {
        return done(QString::fromLatin1(on ? "microphone on" : "microphone off"));
    }
    Task<> setCamera(bool on) override { return done(QString::fromLatin1(on ? "camera on" : "camera off")); }
    Task<> setScreenShare(bool on, QString source) override {
        return done(on ? "screen on " + source : QStringLiteral("screen off"));
    }
    Task<> setDeafened(bool deafened) override {
        return done(QString::fromLatin1(deafened ? "deafened on" : "deafened off"));
    }
    Task<QList<call::AudioOutput>> audioOutputs() override;
    void selectAudioOutput(const QString& id) override { operations << "output " + id; }
    Task<QList<call::CaptureSource>> captureSources(bool windows) override;
    QImage videoFrame(const QString& identity, call::VideoKind kind) const override {
        const auto frame = frames.find({identity, kind});
        return frame == frames.end() ? QImage() : frame->second;
    }
    /// What the views show, as last told; none until then.
    std::optional<QList<call::VideoId>> shownVideos;
    void showVideos(const QList<call::VideoId>& videos) override { shownVideos = videos; }
    void setParticipantKey(const QString& identity, const QByteArray& key, int index) override {
        keys.append({identity, key, index});
    }
    /// Where the data channel's packets go; nowhere by default.
    std::function<void(const QByteArray&, const QStringList&, const QString&)> onData;
    void sendData(const QByteArray& bytes, const QStringList& destinations, const QString& topic) override {
        if (onData) onData(bytes, destinations, topic);
    }
    /// As when a packet arrives on the data channel.
    void receive(const call::CallData& data) { emit dataReceived(data); }
    QString failure() const override { return ended; }

    /// Makes `picture` the newest of that video, and says so; a null picture ends it.
    void showFrame(const QString& identity, call::VideoKind kind, const QImage& picture) {
        frames[{identity, kind}] = picture;
        emit videoFrameChanged(identity, kind);
    }
    /// As when the shared window closes.
    void endScreenShare(const QString& reason) { emit screenShareEnded(reason); }
    void loseCamera(const QString& reason) { emit cameraUnavailable(reason); }

private:
    Task<> done(QString operation);

    std::map<std::pair<QString, call::VideoKind>, QImage> frames;
};

/// A session whose join waits until the test lets it finish, or fails.
class FakeCallSession final : public call::CallSession {
public:
    /// `leaves` counts its leaves, and outlives it: the controller lets a session go once it has left.
    FakeCallSession(bool encrypted, int& leaves) : leaves(leaves), _encrypted(encrypted) {}
    ~FakeCallSession() override {
        if (onGone) onGone();
    }

    std::function<void()> onGone;
    FakeCallMedia fakeMedia;
    call::MediaOptions joinedWith;
    QList<bool> rings;
    int& leaves;

    Task<> join(call::MediaOptions options) override;
    Detached ring(bool video) override {
        rings << video;
        return {};
    }
    Task<> leave() override;
    bool encrypted() const override { return _encrypted; }
    call::CallMedia& media() override { return fakeMedia; }

    void finishJoin() { _joined.complete(); }
    void failJoin(std::exception_ptr error) { _joined.fail(std::move(error)); }
    void show(const QList<call::CallParticipantView>& participants) {
        emit participantsChanged(participants);
    }
    void report(call::MediaConnection connection) { emit connectionChanged(connection); }
    void decline(const QString& user) { emit declined(matrix::UserId(user)); }

private:
    bool _encrypted;
    Completer<> _joined;
};

/// A backend whose answers the test sets. Each session that it opens is listed in `sessions` while it lives,
/// and the number of its leaves in `leaves`; by default their join finishes at once.
class FakeCallBackend final : public call::CallBackend {
public:
    std::optional<call::LivekitFocus> focus = call::LivekitFocus{"https://sfu.example.org"};
    bool mayJoin = true;
    bool joinAtOnce = true;
    std::optional<QString> declineFailure;
    QList<FakeCallSession*> sessions;
    std::list<int> leaves;
    QList<std::pair<call::CallRoom, matrix::EventId>> declines;
    /// Until completed, `focusFor` waits.
    std::optional<Completer<>> focusGate;

    Task<std::optional<call::LivekitFocus>> focusFor(QString account) override;
    bool canJoinCalls(const call::CallRoom&) override { return mayJoin; }
    std::unique_ptr<call::CallSession> open(const call::CallRoom& room, const call::LivekitFocus&,
                                            bool video) override;
    Task<> decline(call::CallRoom room, matrix::EventId ring) override;
};

}  // namespace ostrel::test
