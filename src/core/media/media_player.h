#pragma once

#include <memory>
#include <optional>
#include <stop_token>

#include <QImage>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include "base/clock.h"
#include "base/http.h"
#include "base/provider.h"
#include "base/task.h"

namespace ostrel {

class HttpClient;
class StreamBuffer;

namespace mpv {
class Instance;
struct Event;
}  // namespace mpv

/// A local file, or a web address that is played while it downloads.
struct MediaSource {
    QUrl location;
    HttpHeaders headers;
    /// A longer download fails the source; none leaves the HTTP client's own bound.
    std::optional<qint64> maxBytes;

    static MediaSource file(const QString& path) { return {QUrl::fromLocalFile(path)}; }
};

/// Why something cannot be played, in the user's language.
class PlaybackError : public Error {
public:
    using Error::Error;
};

/// What all players share.
struct MediaBackend {
    HttpClient& http;
    QString libraryName = QStringLiteral("mpv");
    /// libmpv's name of the sound driver; the system's own when empty.
    QString audioOutput;
};

extern const Provider<MediaBackend> mediaBackendProvider;

/// Plays one sound or video. It costs nothing until `open`, and no call blocks. What is set before `open`,
/// including `play`, holds for the source that is opened.
class MediaPlayer : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(bool playing READ isPlaying NOTIFY stateChanged)

public:
    enum class Kind { audio, video, silentLoop };

    MediaPlayer(const MediaBackend& backend, Kind kind, QObject* parent = nullptr);
    ~MediaPlayer() override;

    /// Replaces the source, and finishes once it can play. Fails with `PlaybackError` or the download's
    /// error.
    Task<> open(MediaSource source);
    bool hasSource() const { return _hasSource; }

    /// Starts from the beginning when the end has been reached.
    void play();
    void pause();
    void seek(Duration position);
    void setSpeed(double factor);
    /// From 0 to 1.
    void setVolume(double volume);
    void setLooping(bool isLooping);

    bool isPlaying() const { return _isPlaying; }
    Duration position() const { return _position; }
    /// Zero while unknown.
    Duration duration() const { return _duration; }

    /// The current picture of a video, upright; null before the first.
    const QImage& frame() const { return _frame; }
    /// Frames are made no larger than is needed to cover this many pixels.
    void setDisplaySize(QSize size);

signals:
    void stateChanged();
    void positionChanged();
    void durationChanged();
    void frameChanged();
    /// The end was reached; the player is paused there.
    void completed();
    /// Playback broke off after `open` had finished.
    void failed(const QString& message);

private:
    void close();
    Detached download(MediaSource source, std::shared_ptr<StreamBuffer> stream);
    void start(std::shared_ptr<mpv::Instance> instance, const QUrl& location);
    void setOption(const QByteArray& name, const QByteArray& value);
    void setPlaying(bool isPlaying);
    void handleEvents();
    void handleProperty(const mpv::Event& event);
    void fail(const std::exception_ptr& error);
    Detached renderFrames();
    QSize frameSize() const;

    const MediaBackend& _backend;
    const Kind _kind;
    std::shared_ptr<mpv::Instance> _instance;
    std::shared_ptr<StreamBuffer> _stream;
    /// Stopped when the source is given up.
    std::stop_source _source;
    std::optional<Completer<>> _opening;
    QMap<QByteArray, QByteArray> _options;
    bool _hasSource = false;
    bool _isPlaying = false;
    bool _isAtEnd = false;
    /// Until a seek is through, the player still reports the old position.
    bool _isSeeking = false;
    Duration _position{};
    Duration _duration{};

    QImage _frame;
    QSize _videoSize;
    QSize _displaySize;
    int _rotationDegrees = 0;
    bool _isFrameDue = false;
    bool _isRendering = false;
};

}  // namespace ostrel
