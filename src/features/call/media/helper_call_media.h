#pragma once

#include <chrono>
#include <map>
#include <memory>

#include <QHash>
#include <QProcess>

#include "base/clock.h"
#include "base/json.h"
#include "base/task.h"
#include "features/call/controller/call_media.h"
#include "features/call/media/shared_picture.h"

namespace ostrel::media::protocol {
class Answer;
class Command;
class Event;
class FromHelper;
}  // namespace ostrel::media::protocol

namespace ostrel::call {

/// `CallMedia` in the helper program ostrel-media, one process per call, spoken to in the messages of
/// helper_protocol.proto. The media library runs there with its own threads, and a failure of it ends that
/// process: the call then ends with the failure, and the application goes on. Nothing here waits for the
/// helper: it is ended by closing its input, and killed only when it does not end by itself.
class HelperCallMedia final : public CallMedia {
    Q_OBJECT

public:
    struct Options {
        QString program = besideApplication();
        /// "--test-tone 440" makes the microphone a tone and the camera colour bars.
        QStringList arguments;
        /// What the waits for its answers are timed by; the system's clock when none is given.
        Clock* clock = nullptr;
    };

    /// How long the helper may take to answer before it counts as hung: it is then ended, and the call with
    /// it, as when it dies. Joining the media room takes longest, and so does turning on the microphone, the
    /// camera or a share, which is answered once the media server has taken its track; a leave must not hold
    /// up the withdrawal of the membership, nor the next call, which waits for it.
    static constexpr Duration kConnectLimit = 30s;
    static constexpr Duration kPublishLimit = 30s;
    static constexpr Duration kAnswerLimit = 10s;
    static constexpr Duration kDisconnectLimit = 5s;

    /// How long a helper whose input has closed may take to leave the room and end before it is killed.
    static constexpr auto kEndLimit = std::chrono::seconds(3);

    /// ostrel-media beside the running program.
    static QString besideApplication();

    explicit HelperCallMedia(Options options);
    /// Lets the helper end by itself, without waiting for it.
    ~HelperCallMedia() override;

    Task<> connect(bool encrypted, MediaOptions options, QString token, QUrl url) override;
    Task<> disconnect() override;
    Task<> setMicrophone(bool on) override;
    Task<> setCamera(bool on) override;
    Task<> setScreenShare(bool on, QString sourceId) override;
    Task<> setDeafened(bool deafened) override;
    Task<QList<AudioOutput>> audioOutputs() override;
    void selectAudioOutput(const QString& id) override;
    Task<QList<CaptureSource>> captureSources(bool windows) override;
    QImage videoFrame(const QString& identity, VideoKind kind) const override;
    void showVideos(const QList<VideoId>& videos) override;
    void setParticipantKey(const QString& identity, const QByteArray& key, int index) override;
    void sendData(const QByteArray& bytes, const QStringList& destinations, const QString& topic) override;
    QString failure() const override { return _failure; }

    /// What has been received from each participant so far, by identity: counts of audio, video and data,
    /// the tone's pitch and the colours in view. For tests and diagnostics.
    Task<Json> reception();
    qint64 processId() const { return _process->processId(); }

    /// What takes each event of the helper, by the number of its case in `Event`; null for a number that
    /// names none, or an event that nothing here takes.
    using EventHandler = void (HelperCallMedia::*)(const media::protocol::Event& event);
    static EventHandler handlerOf(int eventCase);

private:
    /// Sends the command, named `what` for the console, and waits for its answer at most `limit`.
    Task<media::protocol::Answer> command(QString what, media::protocol::Command command,
                                          Duration limit = kAnswerLimit);
    /// Ends a helper that did not answer `command` in time.
    void endHung(const QString& command);
    /// Sends a command whose answer nobody waits for; a refusal is written to the console.
    Detached tell(QString what, media::protocol::Command command);
    void takeFrames();
    void takeMessage(const media::protocol::FromHelper& message);
    /// The helper broke the protocol: it is ended, and the media with it.
    void refuse(const QString& reason);
    void ended();

    void takeFailed(const media::protocol::Event& event);
    void takeConnection(const media::protocol::Event& event);
    void takeParticipants(const media::protocol::Event& event);
    void takeData(const media::protocol::Event& event);
    void takeEncryption(const media::protocol::Event& event);
    void takeDeviceUnavailable(const media::protocol::Event& event);
    void takePublishFailed(const media::protocol::Event& event);
    void takeScreenShareEnded(const media::protocol::Event& event);
    void takeDeafenFailed(const media::protocol::Event& event);
    void takeVideoFrame(const media::protocol::Event& event);
    void takeVideoEnded(const media::protocol::Event& event);

    using Pictures = std::map<std::pair<QString, VideoKind>, std::unique_ptr<SharedPictureReader>>;

    SystemClock _systemClock;
    Clock& _clock;
    std::unique_ptr<QProcess> _process = std::make_unique<QProcess>();
    QHash<quint64, Completer<media::protocol::Answer>> _pending;
    quint64 _lastId = 0;
    bool _connected = false;
    bool _disconnected = false;
    bool _refused = false;
    QString _failure;
    /// The newest picture of each video, where the helper keeps it.
    Pictures _pictures;
};

}  // namespace ostrel::call
