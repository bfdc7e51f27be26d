#pragma once

#include <map>
#include <memory>

#include <QHash>
#include <QProcess>

#include "base/clock.h"
#include "base/json.h"
#include "base/task.h"
#include "features/call/controller/call_media.h"
#include "features/call/media/shared_picture.h"

namespace ostrel::call {

/// `CallMedia` in the helper program ostrel-media, one process per call. The media library runs there with
/// its own threads, and a failure of it ends that process: the call then ends with the failure, and the
/// application goes on.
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
    /// it, as when it dies. Joining the media room takes longest; a leave must not hold up the withdrawal of
    /// the membership, nor the next call, which waits for it.
    static constexpr Duration kConnectLimit = 30s;
    static constexpr Duration kAnswerLimit = 10s;
    static constexpr Duration kDisconnectLimit = 5s;

    /// ostrel-media beside the running program.
    static QString besideApplication();

    explicit HelperCallMedia(Options options);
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
    qint64 processId() const { return _process.processId(); }

private:
    Task<Json> command(QString name, Json arguments, Duration limit = kAnswerLimit);
    /// Ends a helper that did not answer `command` in time.
    void endHung(const QString& command);
    /// Sends a command whose answer nobody waits for; a refusal is written to the console.
    Detached tell(QString name, Json arguments);
    void takeLines();
    void takeEvent(const Json& event);
    void ended();
    void takePicture(const Json& event);

    SystemClock _systemClock;
    Clock& _clock;
    QProcess _process;
    QHash<qint64, Completer<Json>> _pending;
    qint64 _lastId = 0;
    bool _connected = false;
    bool _disconnected = false;
    QString _failure;
    /// The newest picture of each video, where the helper keeps it.
    std::map<std::pair<QString, VideoKind>, std::unique_ptr<SharedPictureReader>> _pictures;
};

}  // namespace ostrel::call
