#pragma once

#include <compare>

#include <QImage>
#include <QList>
#include <QObject>
#include <QUrl>

#include "base/task.h"

namespace ostrel::call {

enum class MediaConnection { connected, reconnecting, disconnected };

/// How to join a call's media.
struct MediaOptions {
    bool micOn = true;
    bool cameraOn = false;
    bool noiseSuppression = true;
    bool echoCancellation = true;

    bool operator==(const MediaOptions&) const = default;
};

/// One participant of the media room.
struct MediaParticipant {
    QString identity;  ///< "@user:server:DEVICE"
    bool isLocal = false;
    bool muted = true;  ///< The microphone is not published, or muted.
    bool speaking = false;
    double audioLevel = 0;
    bool camera = false;  ///< An unmuted camera track is received.
    bool screen = false;  ///< An unmuted screen share is received.
    /// False in an encrypted call for a participant who sends anything unencrypted, which is never received.
    bool encrypted = false;
    /// In an encrypted call: what the participant sends cannot be decrypted, for want of its key or with a
    /// key that fails. Nothing of it is played or shown until it can.
    bool undecryptable = false;

    bool operator==(const MediaParticipant&) const = default;
};

/// One message received on the call's data channel.
struct CallData {
    QString identity;  ///< Of the sender; empty when the server sent it.
    QString topic;
    QByteArray bytes;

    bool operator==(const CallData&) const = default;
};

/// An audio output device, as the system lists it.
struct AudioOutput {
    QString id;
    QString label;  ///< May be empty.

    bool operator==(const AudioOutput&) const = default;
};

/// Something that can be shared: a whole screen or one window.
struct CaptureSource {
    /// "screen:N" for the screen of index N, "window:H" for the window of handle H; what `setScreenShare`
    /// takes, and what remote control resolves to the area it acts on.
    QString id;
    QString name;  ///< The screen's name or the window's title.
    bool window = false;
    /// PNG of at most 320 × 180; empty when none could be taken.
    QByteArray thumbnail;

    bool operator==(const CaptureSource&) const = default;
};

/// Which video of a participant.
enum class VideoKind { camera, screen };

/// One participant's camera or shared screen.
struct VideoId {
    QString identity;
    VideoKind kind = VideoKind::camera;

    bool operator==(const VideoId&) const = default;
    std::weak_ordering operator<=>(const VideoId&) const = default;
};

/// The media side of one call: the connection to the media room, what this device publishes, the keys of
/// the frame encryption, and the data channel. It is connected once; after `disconnect` every operation
/// does nothing.
class CallMedia : public QObject {
    Q_OBJECT

public:
    /// Fails with the media server's or the library's reason.
    virtual Task<> connect(bool encrypted, MediaOptions options, QString token, QUrl url) = 0;
    virtual Task<> disconnect() = 0;

    virtual Task<> setMicrophone(bool on) = 0;
    virtual Task<> setCamera(bool on) = 0;
    /// Starts sharing `sourceId` (a `CaptureSource::id`), or stops sharing. Fails for a source that is gone;
    /// a share that fails to stop goes on. A shared window that closes ends the share by itself, which
    /// `participantsChanged` then shows.
    virtual Task<> setScreenShare(bool on, QString sourceId) = 0;
    /// Switches every remote audio track off, also of those who join later.
    virtual Task<> setDeafened(bool deafened) = 0;

    /// The system's audio outputs, listed afresh.
    virtual Task<QList<AudioOutput>> audioOutputs() = 0;
    /// Plays the call on that output from now on; an unknown or unplugged device does nothing.
    virtual void selectAudioOutput(const QString& id) = 0;

    /// The screens, or the windows, that can be shared now, with thumbnails, listed afresh on each call:
    /// a picker that asks every 3 s loses a closed window within 3 s. Available from construction on, also
    /// before `connect`; fails when the desktop cannot be reached.
    virtual Task<QList<CaptureSource>> captureSources(bool windows) = 0;

    /// The newest picture of a participant's camera or screen share, null while none has arrived or the
    /// video is off. For the own identity, what this device sends.
    virtual QImage videoFrame(const QString& identity, VideoKind kind) const = 0;

    /// The videos that the views show now, own ones included. Only those are received and decoded; the
    /// media server holds the others back. Until the first call every video is.
    virtual void showVideos(const QList<VideoId>& videos) = 0;

    /// `key` has 16 bytes and `index` lies in 0..255. Kept until the room exists. The own identity's key is
    /// also the one that this device encrypts with from then on.
    virtual void setParticipantKey(const QString& identity, const QByteArray& key, int index) = 0;
    /// One reliable packet; nothing before the room is connected or after `disconnect`.
    virtual void sendData(const QByteArray& bytes, const QStringList& destinations, const QString& topic) = 0;

    /// The reason why the media ended by itself, empty while it has not.
    virtual QString failure() const = 0;

signals:
    /// The local participant first, when the room has one.
    void participantsChanged(const QList<ostrel::call::MediaParticipant>& participants);
    void connectionChanged(ostrel::call::MediaConnection connection);
    void dataReceived(const ostrel::call::CallData& data);
    /// A new picture for `videoFrame`; at most once per frame painted, so a view repaints on it.
    void videoFrameChanged(const QString& identity, ostrel::call::VideoKind kind);
    /// The own screen share stopped by itself: the shared window closed, or the screen went away.
    void screenShareEnded(const QString& reason);
    /// The own camera did not open at the join, the media server did not take it, or it failed while in use:
    /// nothing of it is sent any more.
    void cameraUnavailable(const QString& reason);
};

}  // namespace ostrel::call
