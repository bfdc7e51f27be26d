/*
 * Plays a source through a libmpv instance that is created in the background for each open. Web
 * sources are downloaded here into a StreamBuffer from which the instance reads. The instance's
 * callbacks are posted to the player, where handleEvents turns them into state and signals and
 * renderFrames fetches pictures. Each source has its own stop token, taken after close has renewed
 * _source, and late results of a replaced source are recognised by it. Options are kept in
 * _options, so they outlast any one instance.
 */
#include "core/media/media_player.h"

#include <clocale>

#include <QDir>

#include "base/event_loop.h"
#include "base/http_client.h"
#include "base/observable.h"
#include "base/worker.h"
#include "core/media/mpv_instance.h"
#include "core/media/playback_strings.h"
#include "core/media/stream_buffer.h"

namespace ostrel {
namespace {

constexpr Duration kHeadTimeout = 120s;
constexpr QSize kLargestFrame(4096, 4096);
/// Numbers come from the file; this keeps them within what the conversions can take.
constexpr double kLargestNumber = 1e9;

// These values go to the instance as observation tags and come back as event.tag in
// handleProperty.
enum class Observed : std::uint64_t { position, duration, isAtEnd, width, height, rotation };

struct ObservedProperty {
    Observed tag;
    const char* name;
    mpv::Format format = mpv::Format::real;
};

constexpr ObservedProperty kObserved[] = {
    {Observed::duration, "duration"},
    {Observed::position, "time-pos"},
    {Observed::isAtEnd, "eof-reached", mpv::Format::flag},
    {Observed::rotation, "current-tracks/video/demux-rotation"},
    {Observed::width, "dwidth"},
    {Observed::height, "dheight"},
};

/// Zero for a property that has no value at present.
double numberOf(const mpv::Property& property) {
    if (property.format == mpv::Format::flag) return *static_cast<const int*>(property.value);
    if (property.format != mpv::Format::real) return 0;
    const double number = *static_cast<const double*>(property.value);
    // The comparison also turns a NaN into zero, as it is false for one.
    return number > 0 ? std::min(number, kLargestNumber) : 0;
}

Duration fromSeconds(double seconds) {
    return std::chrono::round<Duration>(std::chrono::duration<double>(seconds));
}

Task<std::shared_ptr<mpv::Instance>> createInstance(mpv::InstanceOptions options) {
    // libmpv refuses to start where numbers are written in another way. Qt's own formatting does not use
    // this.
    if (qstrcmp(std::setlocale(LC_NUMERIC, nullptr), "C") != 0) std::setlocale(LC_NUMERIC, "C");
    // Both failures leave as PlaybackError, the type that open catches and hands to fail.
    try {
        co_return co_await runInBackground([options] { return mpv::Instance::create(options); });
    } catch (const mpv::LibraryMissing&) {
        throw PlaybackError(PlaybackStrings().libraryMissing());
    } catch (const Error& error) {
        throw PlaybackError(PlaybackStrings().cannotPlay(error.message()));
    }
}

}  // namespace

const Provider<MediaBackend> mediaBackendProvider([](ProviderScope& scope) {
    return std::make_unique<MediaBackend>(MediaBackend{scope.get(httpClientProvider)});
});

MediaPlayer::MediaPlayer(const MediaBackend& backend, Kind kind, QObject* parent)
    : QObject(parent), _backend(backend), _kind(kind), _options{{"pause", "yes"}} {
    // Every player starts out paused. A silent loop also has its audio track switched off before
    // anything is opened.
    if (kind != Kind::silentLoop) return;
    setOption("aid", "no");
    setLooping(true);
}

MediaPlayer::~MediaPlayer() {
    close();
}

Task<> MediaPlayer::open(MediaSource source) {
    close();
    // The token must be taken after close, which stops the old source and puts a new one in its
    // place. Another open or close during the wait below stops this token, and the finished
    // instance is then dropped instead of started.
    const std::stop_token replaced = _source.get_token();
    const Task<> opened = _opening.emplace().task();
    if (!source.location.isLocalFile()) {
        _stream = std::make_shared<StreamBuffer>();
        download(source, _stream);
    }
    try {
        auto instance = co_await createInstance(
            {_backend.libraryName, _backend.audioOutput, _kind != Kind::audio, _stream});
        if (!replaced.stop_requested()) start(std::move(instance), source.location);
    } catch (const PlaybackError&) {
        if (!replaced.stop_requested()) fail(std::current_exception());
    }
    co_await opened;
}

void MediaPlayer::close() {
    std::exchange(_source, {}).request_stop();
    if (_stream) std::exchange(_stream, {})->finish();
    // Once setListener returns, the old instance can no longer call into this player. A
    // handleEvents that was already posted finds no instance and does nothing.
    if (_instance) std::exchange(_instance, {})->setListener({});
    _opening.reset();
    _hasSource = _isAtEnd = _isSeeking = false;
    _position = _duration = {};
    _videoSize = {};
}

// The player is not left to fetch by itself: it would send the access token on after a redirect.
Detached MediaPlayer::download(MediaSource source, std::shared_ptr<StreamBuffer> stream) {
    const std::stop_token replaced = _source.get_token();
    HttpRequest request{.url = source.location, .headers = source.headers, .headTimeout = kHeadTimeout};
    request.abort = replaced;
    if (source.maxBytes) request.maxBodyBytes = *source.maxBytes;
    request.onHead = [stream](const HttpResponse& head) {
        if (!head.isSuccess())
            throw PlaybackError(PlaybackStrings().cannotPlay("HTTP " + QString::number(head.status)));
        // A missing or unreadable length converts to 0 and is not announced.
        if (const qint64 size = head.headers.value("content-length").toLongLong(); size > 0) {
            stream->announceSize(size);
        }
    };
    request.onData = [stream](const QByteArray& bytes) { stream->append(bytes); };
    try {
        co_await _backend.http.send(std::move(request));
        stream->finish();
    } catch (const std::exception&) {
        // Giving up the source aborts the request, and the error from that concerns nobody. For a
        // real failure, fail calls close, which finishes the stream.
        if (!replaced.stop_requested()) fail(std::current_exception());
    }
}

void MediaPlayer::start(std::shared_ptr<mpv::Instance> instance, const QUrl& location) {
    _instance = std::move(instance);
    // The callbacks can come from the library's own threads, so they only post the work to the
    // player.
    _instance->setListener({.onEvents = [this] { post(*this, [this] { handleEvents(); }); },
                            .onFrame = [this] { post(*this, [this] { renderFrames(); }); }});
    for (const auto& [tag, name, format] : kObserved) _instance->observe(name, format, std::uint64_t(tag));
    // The kept options go in before the file is loaded, so that an earlier play or setSpeed holds
    // from its beginning.
    for (const auto& [name, value] : _options.asKeyValueRange()) _instance->command({"set", name, value});
    const QByteArray path = QDir::toNativeSeparators(location.toLocalFile()).toUtf8();
    _instance->command({"loadfile", _stream ? mpv::Instance::kStreamAddress : path});
    // The player calls only when its queue was empty, and it may have filled before anybody listened.
    handleEvents();
}

void MediaPlayer::setOption(const QByteArray& name, const QByteArray& value) {
    _options.insert(name, value);
    if (_instance) _instance->command({"set", name, value});
}

void MediaPlayer::setPlaying(bool isPlaying) {
    setOption("pause", isPlaying ? "no" : "yes");
    if (assign(_isPlaying, isPlaying)) emit stateChanged();
}

void MediaPlayer::play() {
    if (_isAtEnd) seek({});
    setPlaying(true);
}

void MediaPlayer::pause() {
    setPlaying(false);
}

void MediaPlayer::seek(Duration position) {
    if (!_hasSource) return;
    // The new position is shown at once. Until playback restarts, handleProperty ignores reported
    // positions, which would make it jump back. A seek to 12.5 s is sent as "12.500", and a
    // negative one goes to the beginning.
    _position = std::max(position, Duration{});
    _isAtEnd = false;
    _isSeeking = true;
    _instance->command({"seek", QByteArray::number(_position / 1.0s, 'f', 3), "absolute"});
    emit positionChanged();
}

void MediaPlayer::setSpeed(double factor) {
    setOption("speed", QByteArray::number(factor));
}

void MediaPlayer::setVolume(double volume) {
    // The library counts in percent: 0.5 becomes 50, and 1.7 is clamped to 100.
    setOption("volume", QByteArray::number(std::clamp(volume, 0.0, 1.0) * 100));
}

void MediaPlayer::setLooping(bool isLooping) {
    setOption("loop-file", isLooping ? "inf" : "no");
}

void MediaPlayer::handleEvents() {
    // Whoever hears one of our signals may close or destroy the player.
    const std::stop_token closed = _source.get_token();
    // The local copy keeps the instance alive if a receiver closes the player. The token is
    // checked before members are touched again, because it remains valid even when the player is
    // gone.
    const auto instance = _instance;
    while (instance && !closed.stop_requested()) {
        const mpv::Event& event = instance->nextEvent();
        switch (event.kind) {
            case mpv::EventKind::none: return;
            case mpv::EventKind::propertyChanged: handleProperty(event); break;
            case mpv::EventKind::playbackRestarted:
                _isSeeking = false;
                _hasSource = true;
                // This event follows the first load as well as each seek, but only the first finds
                // _opening set. It is emptied before completing, since whoever awaits it may open
                // another source straight away.
                if (_opening) std::exchange(_opening, {})->complete();
                break;
            case mpv::EventKind::fileEnded: {
                // A file that plays to its end stays open, so this one has failed.
                const QString reason = instance->errorText(static_cast<mpv::FileEnd*>(event.data)->error);
                return fail(std::make_exception_ptr(PlaybackError(PlaybackStrings().cannotPlay(reason))));
            }
        }
    }
}

void MediaPlayer::handleProperty(const mpv::Event& event) {
    const double number = numberOf(*static_cast<const mpv::Property*>(event.data));
    switch (static_cast<Observed>(event.tag)) {
        case Observed::position:
            // The first three properties emit their own signals and return; the size and rotation
            // cases break, because they call for a new picture.
            if (!_isSeeking && assign(_position, fromSeconds(number))) emit positionChanged();
            return;
        case Observed::duration:
            if (assign(_duration, fromSeconds(number))) emit durationChanged();
            return;
        case Observed::isAtEnd:
            // Only the change from playing to ended goes on; a repeated report or a return to
            // false stops here.
            if (!assign(_isAtEnd, number != 0) || !_isAtEnd) return;
            pause();
            emit completed();
            return;
        case Observed::width: _videoSize.setWidth(qRound(number)); break;
        case Observed::height: _videoSize.setHeight(qRound(number)); break;
        // Rounds down to a quarter turn below 360: 100 gives 90, and 450 gives 90.
        case Observed::rotation: _rotationDegrees = qRound(number) / 90 % 4 * 90; break;
    }
    renderFrames();
}

void MediaPlayer::fail(const std::exception_ptr& error) {
    // close empties _opening, so a copy is needed to tell a failed open from a later break. close
    // also stops the token, so when download and player both fail, only the first failure is
    // reported. Pausing keeps the next source from starting by itself.
    const auto opening = _opening;
    close();
    pause();
    if (opening) return opening->fail(error);
    emit failed(errorMessage(error));
}

void MediaPlayer::setDisplaySize(QSize size) {
    if (assign(_displaySize, size)) renderFrames();
}

QSize MediaPlayer::frameSize() const {
    // The picture is rendered before it is turned, so for a quarter turn the display is turned
    // instead. A 1920 x 1080 video for a 480 x 480 display is rendered at 853 x 480. For a 300 x
    // 600 display and a rotation of 90 the target is 600 x 300, and the result 600 x 337.
    const QSize display = _rotationDegrees % 180 == 0 ? _displaySize : _displaySize.transposed();
    const QSize covering = _videoSize.scaled(display, Qt::KeepAspectRatioByExpanding);
    const QSize size = !display.isEmpty() && covering.width() < _videoSize.width() ? covering : _videoSize;
    // Shrinks to the limit in proportion: 8000 x 2000 becomes 4096 x 1024. The lower bound keeps a
    // very thin picture from rounding to no pixels.
    return size.scaled(size.boundedTo(kLargestFrame), Qt::KeepAspectRatio).expandedTo({1, 1});
}

Detached MediaPlayer::renderFrames() {
    _isFrameDue = true;
    // Only one loop renders at a time. A call during a render just leaves _isFrameDue set, so
    // several such calls lead to one more round, with the newest size and rotation.
    if (_kind == Kind::audio || std::exchange(_isRendering, true)) co_return;
    const Finally done(this, [this] { _isRendering = false; });
    while (_instance && std::exchange(_isFrameDue, false)) {
        // The player waits for each frame to be taken, also for those before it has told their size.
        const bool isSizeKnown = !_videoSize.isEmpty();
        const QSize size = isSizeKnown ? frameSize() : QSize(16, 16);
        const QImage frame =
            co_await runInBackground([instance = _instance, size, degrees = _rotationDegrees] {
                return instance->render(size).transformed(QTransform().rotate(degrees));
            });
        // A picture taken before the size is known, or one that failed, leaves the previous frame
        // in place.
        if (!isSizeKnown || frame.isNull()) continue;
        _frame = frame;
        emit frameChanged();
    }
}

}  // namespace ostrel
