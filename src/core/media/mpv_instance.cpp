/*
 * Wraps one libmpv handle: sets it up, passes commands and events, feeds it from a StreamBuffer
 * and renders its frames into images. create builds the object first and then runs start, which
 * sets options, initializes the handle and attaches callbacks, stream protocol and renderer in
 * that order. The library's callbacks reach the listener through notify, under a mutex that
 * setListener shares.
 */
#include "core/media/mpv_instance.h"

#include <span>
#include <vector>

#include <QThreadPool>

#include "core/media/stream_buffer.h"

namespace ostrel::mpv {
namespace {

constexpr int kUnsupported = -18;

/// Without any of these a stranger's file could make the player fetch, read or run something else.
constexpr std::pair<const char*, const char*> kConfinement[] = {
    {"config", "no"},
    {"access-references", "no"},
    {"demuxer", "lavf"},
    {"sub-auto", "no"},
    {"audio-file-auto", "no"},
    {"sid", "no"},
    // Some formats open their references past the player, so FFmpeg gets no protocol of its own.
    {"demuxer-lavf-o", "protocol_whitelist=none"},
};

/// Not every build of the library knows all of these.
constexpr std::pair<const char*, const char*> kPreferences[] = {
    {"load-scripts", "no"},
    {"ytdl", "no"},
    {"osc", "no"},
    {"load-stats-overlay", "no"},
    {"load-osd-console", "no"},
    {"load-auto-profiles", "no"},
    {"cover-art-auto", "no"},
    {"osd-level", "0"},
    {"audio-client-name", "Ostrel"},
    {"keep-open", "yes"},
    {"hr-seek", "yes"},
    {"keepaspect", "no"},
    // The software renderer cannot rotate, so `MediaPlayer` does.
    {"video-rotate", "no"},
    // Frames are announced when they are due, since nobody waits for their time.
    {"video-timing-offset", "0"},
    {"sws-fast", "yes"},
    {"sws-scaler", "bilinear"},
    // Refuses a picture of more than 8192 x 8192 pixels before memory is taken for it.
    {"vd-lavc-o", "max_pixels=67108864"},
};

// One open stream's place in the shared buffer. The library holds it as a bare pointer from
// openStream until the close callback deletes it. The buffer is borrowed from the instance's
// _stream.
struct StreamReader {
    const StreamBuffer& buffer;
    qint64 position = 0;

    static StreamReader& from(void* stream) { return *static_cast<StreamReader*>(stream); }
};

}  // namespace

std::shared_ptr<Instance> Instance::create(const InstanceOptions& options) {
    const auto endInBackground = [](Instance* instance) {
        // The last reference may be dropped on the interface thread, which should not wait for the
        // player to shut down.
        QThreadPool::globalInstance()->start([instance] { delete instance; });
    };
    std::shared_ptr<Instance> instance(new Instance(options), endInBackground);
    // The instance is already owned here, so if start throws, the destructor still frees the
    // handle and any renderer.
    instance->start(options);
    return instance;
}

Instance::Instance(const InstanceOptions& options)
    : _library(Library::load(options.libraryName)), _stream(options.stream), _handle(_library.create()) {
    if (!_handle) throw Error(QStringLiteral("The player could not be created"));
}

Instance::~Instance() {
    // libmpv requires the renderer to be freed before its handle.
    if (_renderer) _library.destroyRenderer(_renderer);
    _library.destroy(_handle);
}

void Instance::start(const InstanceOptions& options) {
    // A refused confinement option throws and no player comes about, while a refused preference is
    // ignored. Both are set before initialize, since some options take effect only then.
    for (const auto& [name, value] : kConfinement) check(_library.setOption(_handle, name, value));
    for (const auto& [name, value] : kPreferences) _library.setOption(_handle, name, value);
    if (!options.audioOutput.isEmpty()) {
        check(_library.setOption(_handle, "ao", options.audioOutput.toUtf8().constData()));
    }
    check(_library.setOption(_handle, "vo", options.hasVideo ? "libmpv" : "null"));
    check(_library.setOption(_handle, "vid", options.hasVideo ? "auto" : "no"));
    check(_library.initialize(_handle));
    _library.setWakeupCallback(_handle, notify<&Listener::onEvents>, this);
    if (_stream) check(_library.addStreamProtocol(_handle, "ostrel", this, openStream));
    // Without video there is no renderer, and render must not be called.
    if (!options.hasVideo) return;

    char software[] = "sw";
    RenderParameter parameters[] = {{RenderParameterKind::apiType, software}, {RenderParameterKind::end}};
    check(_library.createRenderer(&_renderer, _handle, parameters));
    _library.setFrameCallback(_renderer, notify<&Listener::onFrame>, this);
}

void Instance::check(int result) const {
    if (result < 0) throw Error(errorText(result));
}

void Instance::setListener(Listener listener) {
    // notify calls the listener under this lock, so the exchange waits for a running call, and the
    // old listener is not called afterwards. A listener should therefore be brief and leave the
    // work to another thread.
    const std::lock_guard lock(_listenerMutex);
    _listener = std::move(listener);
}

// The library takes a plain function and a pointer, so each listener member gets its own
// instantiation, with the instance as the pointer.
template <std::function<void()> Instance::Listener::* function>
void Instance::notify(void* instance) {
    auto& self = *static_cast<Instance*>(instance);
    const std::lock_guard lock(self._listenerMutex);
    if (self._listener.*function) (self._listener.*function)();
}

int Instance::openStream(void* instance, char*, StreamCallbacks* callbacks) {
    *callbacks = {
        .stream = new StreamReader{*static_cast<Instance*>(instance)->_stream},
        .read = [](void* stream, char* destination, std::uint64_t size) -> std::int64_t {
            StreamReader& reader = StreamReader::from(stream);
            const qint64 count = reader.buffer.read(reader.position, destination, static_cast<qint64>(size));
            reader.position += count;
            return count;
        },
        .seek = [](void* stream, std::int64_t position) -> std::int64_t {
            // Only the position moves; the next read starts from there. After reading 4096 bytes
            // from the start, a seek to 100 makes it continue at byte 100.
            return StreamReader::from(stream).position = position;
        },
        .size = [](void* stream) -> std::int64_t {
            // While the size is unknown, a negative code is returned in place of a length.
            return StreamReader::from(stream).buffer.size().value_or(kUnsupported);
        },
        .close = [](void* stream) { delete &StreamReader::from(stream); },
    };
    return 0;
}

void Instance::command(std::initializer_list<QByteArray> arguments) {
    std::vector<const char*> pointers;
    for (const QByteArray& argument : arguments) pointers.push_back(argument.constData());
    // The library finds the end of the arguments by this null. The call does not wait for the
    // command to be carried out.
    pointers.push_back(nullptr);
    _library.commandAsync(_handle, 0, pointers.data());
}

void Instance::observe(const char* property, Format format, std::uint64_t tag) {
    _library.observeProperty(_handle, tag, property, format);
}

const Event& Instance::nextEvent() {
    // A timeout of 0 makes this return at once, with an event of kind none when the queue is
    // empty. The event belongs to the library and is valid only until the next call.
    return *_library.waitEvent(_handle, 0);
}

QString Instance::errorText(int error) const {
    return QString::fromUtf8(_library.errorText(error));
}

QImage Instance::render(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    if (image.isNull()) return {};
    int dimensions[] = {size.width(), size.height()};
    char format[] = "bgr0";
    // Rows are written straight into the image, so the library must use its row length. A 16 x 16
    // image has 64 bytes a row and 256 pixels in all.
    auto stride = static_cast<std::size_t>(image.bytesPerLine());
    int blocks = 0;
    RenderParameter parameters[] = {
        {RenderParameterKind::size, dimensions},
        {RenderParameterKind::format, format},
        {RenderParameterKind::stride, &stride},
        {RenderParameterKind::pixels, image.bits()},
        {RenderParameterKind::blockForTargetTime, &blocks},
        {RenderParameterKind::end},
    };
    // A failure gives a null image, which renderFrames skips.
    if (_library.render(_renderer, parameters) < 0) return {};
    // The player leaves the fourth byte undefined, and Qt reads it as opacity.
    const std::span pixels(reinterpret_cast<QRgb*>(image.bits()), image.sizeInBytes() / sizeof(QRgb));
    for (QRgb& pixel : pixels) pixel |= 0xFF000000;
    return image;
}

}  // namespace ostrel::mpv
