// The devices of a Linux desktop: sound through the PulseAudio server (PipeWire's too), screens and windows
// through the X server, and the camera through Video4Linux.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xcomposite.h>
#include <X11/extensions/Xrandr.h>
#include <fcntl.h>
#include <linux/videodev2.h>
#include <pulse/pulseaudio.h>
#include <pulse/simple.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/select.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include "devices/devices.h"

namespace ostrel::media::devices {
namespace {

using namespace std::chrono_literals;

constexpr const char* kApplication = "Ostrel";
// 480 samples of 2 bytes: 960 bytes for each 10 ms.
constexpr std::size_t kFrameBytes = kFrameSamples * sizeof(std::int16_t);
constexpr std::size_t kMostBufferedSamples = kSampleRate / 10;  // 100 ms

// ---- Sound ----------------------------------------------------------------------------------------------

pa_sample_spec soundSpec() {
    return {.format = PA_SAMPLE_S16LE, .rate = kSampleRate, .channels = 1};
}

// `code` is an error number of the PulseAudio library, which pa_strerror puts into words.
std::string pulseError(const char* what, int code) {
    return std::string(what) + " (" + pa_strerror(code) + ")";
}

/// Asks the sound server one question and waits for all of the answer.
class PulseQuery {
public:
    // Connects on the calling thread. No background loop exists, so each pass of
    // pa_mainloop_iterate, which blocks until something happens, moves the connection on until it
    // is ready or has failed. PA_CONTEXT_NOAUTOSPAWN keeps the library from starting a server by
    // itself, so a machine without one ends in DeviceError.
    PulseQuery() : _loop(pa_mainloop_new()) {
        _context = pa_context_new(pa_mainloop_get_api(_loop), kApplication);
        if (!_context || pa_context_connect(_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
            throw DeviceError(fail("no sound server"));
        while (true) {
            const auto state = pa_context_get_state(_context);
            if (state == PA_CONTEXT_READY) break;
            if (!PA_CONTEXT_IS_GOOD(state)) throw DeviceError(fail("no sound server"));
            pa_mainloop_iterate(_loop, 1, nullptr);
        }
    }
    // The context works through the loop's API, so it has to be let go before the loop is freed.
    ~PulseQuery() {
        if (_context) {
            pa_context_disconnect(_context);
            pa_context_unref(_context);
        }
        pa_mainloop_free(_loop);
    }

    /// Runs the loop until `operation` is done.
    void wait(pa_operation* operation) {
        // A null operation means that the request could not even be sent. Otherwise the answer's
        // callbacks run inside the loop below, on the caller's thread, which is why they may fill
        // the caller's local variables without a lock. The reference to the operation is given up
        // here, so callers must not use it afterwards.
        if (!operation) throw DeviceError(fail("the sound server did not answer"));
        while (pa_operation_get_state(operation) == PA_OPERATION_RUNNING)
            pa_mainloop_iterate(_loop, 1, nullptr);
        pa_operation_unref(operation);
    }

    pa_context* context() const { return _context; }

private:
    // Adds the library's reason when there is a context to ask for it; without one the bare text
    // has to do.
    std::string fail(const char* what) const {
        return _context ? pulseError(what, pa_context_errno(_context)) : std::string(what);
    }

    pa_mainloop* _loop;
    pa_context* _context = nullptr;
};

// What the callbacks of one listing fill in. `defaultName` is compared with the device ids once
// both answers have arrived.
struct DeviceList {
    std::vector<SoundDevice> devices;
    std::string defaultName;
};

// Called once for each device and a last time with `last` set and no device, which ends the list.
// Serves sinks and sources alike; the monitor check is compiled for sources only, as sinks have no
// such field. `isDefault` stays false here because listSound settles it at the end.
template <typename Info>
void addDevice(const Info* info, int last, void* list) {
    if (last || !info) return;
    auto& devices = static_cast<DeviceList*>(list)->devices;
    if constexpr (std::is_same_v<Info, pa_source_info>) {
        // What a sink plays is no microphone.
        if (info->monitor_of_sink != PA_INVALID_INDEX) return;
    }
    devices.push_back({info->name, info->description ? info->description : "", false});
}

// Asks two questions over one connection: first the server's default names, then the sinks
// (outputs) or the sources (microphones). Throws DeviceError when no server can be reached, so an
// empty list means that the server answered but named no fitting device.
DeviceList listSound(bool outputs) {
    PulseQuery query;
    DeviceList list;
    // The callback needs both the list and the direction but gets a single pointer, hence the
    // pair. It is a temporary that lives until the end of this whole statement, and so until
    // wait() has returned; splitting the statement would leave the callback with a dangling
    // pointer.
    query.wait(pa_context_get_server_info(
        query.context(),
        [](pa_context*, const pa_server_info* info, void* data) {
            auto& list = *static_cast<std::pair<DeviceList*, bool>*>(data);
            if (!info) return;
            const char* name = list.second ? info->default_sink_name : info->default_source_name;
            if (name) list.first->defaultName = name;
        },
        std::make_unique<std::pair<DeviceList*, bool>>(&list, outputs).get()));
    if (outputs) {
        query.wait(pa_context_get_sink_info_list(
            query.context(),
            [](pa_context*, const pa_sink_info* info, int last, void* data) { addDevice(info, last, data); },
            &list));
    } else {
        query.wait(pa_context_get_source_info_list(
            query.context(),
            [](pa_context*, const pa_source_info* info, int last, void* data) {
                addDevice(info, last, data);
            },
            &list));
    }
    // When the default source is a monitor, addDevice has left it out, and then no microphone is
    // marked as default.
    for (auto& device : list.devices) device.isDefault = device.id == list.defaultName;
    return list;
}

// Opens a blocking stream; an empty id becomes null, which PulseAudio takes as the default device.
// The caller owns the result and must release it with pa_simple_free.
pa_simple* openStream(pa_stream_direction_t direction, const std::string& id, const pa_buffer_attr& buffer) {
    const auto spec = soundSpec();
    int error = 0;
    auto* stream = pa_simple_new(nullptr, kApplication, direction, id.empty() ? nullptr : id.c_str(), "Call",
                                 &spec, nullptr, &buffer, &error);
    if (!stream) throw DeviceError(pulseError("the sound device did not open", error));
    return stream;
}

// Reads the microphone on a thread of its own, which passes each frame straight to the sink. A
// slow sink therefore delays the next read.
class PulseMicrophone final : public Capture {
public:
    PulseMicrophone(const std::string& id, SoundSink sink, Stopped stopped) {
        // -1 leaves a value to the server, and the playback fields do not matter for recording.
        // `fragsize` asks for sound in pieces of one 10 ms frame; with the server's own choice it
        // could come in larger, later batches.
        const pa_buffer_attr buffer{.maxlength = std::uint32_t(-1),
                                    .tlength = std::uint32_t(-1),
                                    .prebuf = std::uint32_t(-1),
                                    .minreq = std::uint32_t(-1),
                                    .fragsize = std::uint32_t(kFrameBytes)};
        _stream = openStream(PA_STREAM_RECORD, id, buffer);
        // Started last, once the stream is open: if openStream throws, there is no thread yet that
        // would have to be joined.
        _thread = std::thread([this, sink = std::move(sink), stopped = std::move(stopped)] {
            std::vector<std::int16_t> frame(kFrameSamples);
            while (!_stop) {
                int error = 0;
                // Blocks until a full frame of 960 bytes has arrived, so the sink never sees a
                // partial one. `_stop` is looked at between frames, which makes stopping take
                // about 10 ms while sound flows.
                if (pa_simple_read(_stream, frame.data(), kFrameBytes, &error) < 0) {
                    stopped(pulseError("the microphone stopped", error));
                    return;
                }
                sink(frame);
            }
        });
    }
    // The stream may be freed only after the join, since the thread may still be reading from it.
    // Must not run on the capture's own thread, that is from within the sink or `stopped`, because
    // a thread cannot join itself.
    ~PulseMicrophone() override {
        _stop = true;
        _thread.join();
        pa_simple_free(_stream);
    }

private:
    pa_simple* _stream = nullptr;
    // Set by the destroying thread and read by the capturing one, hence atomic.
    std::atomic<bool> _stop = false;
    std::thread _thread;
};

// Separates the callers of write() from the sound device: write() only queues, and a thread of its
// own does the blocking writes to the server. `_mutex` guards `_frames`, `_buffered` and `_stop`.
class PulsePlayback final : public Playback {
public:
    // In time, the target length is 40 ms (3840 bytes), playing starts once 20 ms are there, and
    // the server asks for more in steps of at least 10 ms. This comes on top of what waits in
    // `_frames`.
    explicit PulsePlayback(const std::string& id) {
        // A short buffer keeps the delay small; the server plays silence when it runs dry.
        const pa_buffer_attr buffer{.maxlength = std::uint32_t(-1),
                                    .tlength = std::uint32_t(4 * kFrameBytes),
                                    .prebuf = std::uint32_t(2 * kFrameBytes),
                                    .minreq = std::uint32_t(kFrameBytes),
                                    .fragsize = std::uint32_t(-1)};
        _stream = openStream(PA_STREAM_PLAYBACK, id, buffer);
        _thread = std::thread([this] { play(); });
    }
    // `_stop` changes under the lock so that play() cannot check it, miss the change and then
    // sleep through the notification. Frames still queued are not handed to the server any more.
    ~PulsePlayback() override {
        {
            const std::scoped_lock lock(_mutex);
            _stop = true;
        }
        _wake.notify_one();
        _thread.join();
        pa_simple_free(_stream);
    }

    void write(std::span<const std::int16_t> samples) override {
        {
            const std::scoped_lock lock(_mutex);
            _frames.emplace_back(samples.begin(), samples.end());
            _buffered += samples.size();
            // 4800 samples may wait, which is ten frames of 480. An eleventh makes 5280, so the
            // oldest goes and 4800 remain. The newest frame is kept even if it alone is larger
            // than the limit.
            while (_buffered > kMostBufferedSamples && _frames.size() > 1) {
                _buffered -= _frames.front().size();
                _frames.pop_front();
            }
        }
        _wake.notify_one();
    }

private:
    // Holds the lock except while writing to the device. `_stop` is checked before the queue, so a
    // full queue does not hold up the destructor.
    void play() {
        std::unique_lock lock(_mutex);
        while (true) {
            _wake.wait(lock, [this] { return _stop || !_frames.empty(); });
            if (_stop) return;
            auto frame = std::move(_frames.front());
            _frames.pop_front();
            _buffered -= frame.size();
            // pa_simple_write blocks while the server's buffer is full. With the lock held,
            // write() would block along with it, and the queue could not drop old frames.
            lock.unlock();
            int error = 0;
            const bool played =
                pa_simple_write(_stream, frame.data(), frame.size() * sizeof(std::int16_t), &error) >= 0;
            // The wait at the top of the loop needs the lock held again.
            lock.lock();
            if (!played) return;  // The device went away; what follows is dropped.
        }
    }

    pa_simple* _stream = nullptr;
    std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<std::vector<std::int16_t>> _frames;
    std::size_t _buffered = 0;  ///< Samples in `_frames`.
    bool _stop = false;
    std::thread _thread;
};

// ---- Screens and windows --------------------------------------------------------------------------------

/// X errors (a window that closed between two requests) are expected here, and must not end the process,
/// as Xlib's own handler would. The last one of each connection is kept; each connection is used by one
/// thread.
std::mutex xErrorsMutex;
std::map<Display*, int> xErrors;

// Xlib calls this on the thread that was reading from the connection when the error came in. It
// must not send requests on that display, so it just notes the code; Xlib ignores the result. A
// later error overwrites an earlier one.
int keepXError(Display* display, XErrorEvent* event) {
    const std::scoped_lock lock(xErrorsMutex);
    xErrors[display] = event->error_code;
    return 0;
}

// Returns the kept error and clears it; 0 stands for none, also for a connection that has had no
// error yet.
int takeXError(Display* display) {
    const std::scoped_lock lock(xErrorsMutex);
    return std::exchange(xErrors[display], 0);
}

// Owns one connection to the X server. Each listing and each share capture opens its own, which
// keeps their errors apart in `xErrors`.
class XConnection {
public:
    XConnection() {
        static std::once_flag prepared;
        // Connections are opened from several threads, so the set-up runs once, under call_once.
        // XInitThreads has to come before other Xlib calls, and the error handler holds for the
        // whole process, not for one display.
        std::call_once(prepared, [] {
            XInitThreads();
            XSetErrorHandler(keepXError);
        });
        _display = XOpenDisplay(nullptr);
        if (!_display) throw DeviceError("no X display to capture from");
    }
    ~XConnection() {
        // Closing still sends what is outstanding and can report errors, which would enter the
        // display into the map again. That is why the entry is erased afterwards; a later
        // connection may get the same address.
        XCloseDisplay(_display);
        const std::scoped_lock lock(xErrorsMutex);
        xErrors.erase(_display);
    }
    // A copy would close the same display twice.
    XConnection(const XConnection&) = delete;
    XConnection& operator=(const XConnection&) = delete;

    Display* get() const { return _display; }
    Window root() const { return DefaultRootWindow(_display); }

    /// Runs the requests so far; false when one of them failed.
    bool succeeded() const {
        // Requests without a reply fail silently at first: their errors arrive later. So the kept
        // error is cleared, XSync waits until the server has handled everything sent, and what has
        // been kept by then belongs to those requests. Costs a round trip to the server.
        takeXError(_display);
        XSync(_display, False);
        return takeXError(_display) == 0;
    }

private:
    Display* _display;
};

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
};

// The position in this list is the N of "screen:N", so shareSources and ShareCapture::area must
// both go through here. Without the RandR extension, or when it names no monitor, the whole root
// counts as one screen; the list is therefore never empty.
std::vector<Rect> screenRects(const XConnection& x) {
    std::vector<Rect> rects;
    int count = 0;
    int event = 0, error = 0;
    if (XRRQueryExtension(x.get(), &event, &error)) {
        if (auto* monitors = XRRGetMonitors(x.get(), x.root(), True, &count)) {
            for (int i = 0; i < count; ++i)
                rects.push_back({monitors[i].x, monitors[i].y, monitors[i].width, monitors[i].height});
            XRRFreeMonitors(monitors);
        }
    }
    if (rects.empty()) {
        XWindowAttributes root{};
        XGetWindowAttributes(x.get(), x.root(), &root);
        rects.push_back({0, 0, root.width, root.height});
    }
    return rects;
}

// Reads a property of 8-bit text; nothing when it is absent or of another type. The length is
// counted in units of 4 bytes, so at most 16384 bytes are read and a longer text is cut off.
std::optional<std::string> textProperty(const XConnection& x, Window window, Atom property, Atom type) {
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(x.get(), window, property, 0, 4096, False, type, &actualType, &format, &count,
                           &after, &data) != Success ||
        !data) {
        return std::nullopt;
    }
    std::string text(reinterpret_cast<const char*>(data), count);
    // Freed before the type is checked, so that both ways out release it.
    XFree(data);
    if (actualType != type || format != 8) return std::nullopt;
    return text;
}

// Prefers the UTF-8 title of newer window managers and toolkits, and takes the older WM_NAME when
// that property is missing. An empty result makes shareSources leave the window out.
std::string windowTitle(const XConnection& x, Window window) {
    const Atom utf8 = XInternAtom(x.get(), "UTF8_STRING", False);
    if (auto title = textProperty(x, window, XInternAtom(x.get(), "_NET_WM_NAME", False), utf8))
        return *title;
    return textProperty(x, window, XA_WM_NAME, XA_STRING).value_or("");
}

/// The managed windows from the top down: the window manager's stacking list, or without a window manager
/// the root's mapped children.
std::vector<Window> windowsTopDown(const XConnection& x) {
    std::vector<Window> windows;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom list = XInternAtom(x.get(), "_NET_CLIENT_LIST_STACKING", False);
    if (XGetWindowProperty(x.get(), x.root(), list, 0, 65536, False, XA_WINDOW, &type, &format, &count,
                           &after, &data) == Success &&
        data && type == XA_WINDOW && format == 32 && count > 0) {
        // Xlib hands out items of format 32 as unsigned long, which has 8 bytes on 64-bit Linux.
        // Reading them as 32-bit integers would give every other id as 0.
        const auto* ids = reinterpret_cast<const unsigned long*>(data);
        windows.assign(ids, ids + count);
    } else {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int number = 0;
        // This gives all children of the root, mapped or not; shareSources drops the unmapped ones
        // by way of windowRect.
        if (XQueryTree(x.get(), x.root(), &root, &parent, &children, &number) && children) {
            windows.assign(children, children + number);
            XFree(children);
        }
    }
    // The property can have returned data and still not have passed the checks above, so it is
    // freed on both paths.
    if (data) XFree(data);
    std::ranges::reverse(windows);  // Both lists run bottom to top.
    return windows;
}

/// Where the window lies on the root, and whether it is mapped.
std::optional<Rect> windowRect(const XConnection& x, Window window) {
    XWindowAttributes attributes{};
    // The window may close at any moment between being listed and being asked about, so a failure
    // here is an ordinary answer. Nothing is returned both for a window that is gone and for one
    // that is not viewable.
    if (!XGetWindowAttributes(x.get(), window, &attributes) || !x.succeeded()) return std::nullopt;
    if (attributes.map_state != IsViewable) return std::nullopt;
    int rootX = 0, rootY = 0;
    Window child = 0;
    // The attributes give the position relative to the parent, which under most window managers is
    // a frame and not the root. A window at (1, 25) in a frame at (100, 200) lies at (101, 225) on
    // the root.
    XTranslateCoordinates(x.get(), window, x.root(), 0, 0, &rootX, &rootY, &child);
    return Rect{rootX, rootY, attributes.width, attributes.height};
}

// The place of the mask's lowest bit: 0xff0000 gives 16. A zero mask is handled apart because
// countr_zero would return the full width of the type, and shifting by that much is undefined.
int shiftOf(unsigned long mask) {
    return mask ? std::countr_zero(mask) : 0;
}

/// `image` as RGBA, its colours placed by the masks of `visual`: an image of a pixmap carries no masks.
Picture pictureOf(const XImage& image, const Visual& visual) {
    const unsigned long redMask = image.red_mask ? image.red_mask : visual.red_mask;
    const unsigned long greenMask = image.green_mask ? image.green_mask : visual.green_mask;
    const unsigned long blueMask = image.blue_mask ? image.blue_mask : visual.blue_mask;
    const int red = shiftOf(redMask), green = shiftOf(greenMask), blue = shiftOf(blueMask);
    Picture picture{image.width, image.height, {}};
    picture.rgba.resize(std::size_t(picture.width) * picture.height * 4);
    auto* out = picture.rgba.data();
    for (int y = 0; y < image.height; ++y) {
        // With 32 bits a pixel the rows can be read directly, which saves a call to XGetPixel for
        // each pixel. With a red mask of 0xff0000, pixel 0x336699 gives red 0x33. Rows start at
        // multiples of `bytes_per_line`, which may include padding. Alpha is set to 255 because
        // the masks cover no alpha.
        if (image.bits_per_pixel == 32) {
            const auto* row =
                reinterpret_cast<const std::uint32_t*>(image.data + std::size_t(y) * image.bytes_per_line);
            for (int column = 0; column < image.width; ++column) {
                const auto pixel = row[column];
                *out++ = std::uint8_t((pixel & redMask) >> red);
                *out++ = std::uint8_t((pixel & greenMask) >> green);
                *out++ = std::uint8_t((pixel & blueMask) >> blue);
                *out++ = 255;
            }
        } else {
            for (int column = 0; column < image.width; ++column) {
                const auto pixel = XGetPixel(const_cast<XImage*>(&image), column, y);
                *out++ = std::uint8_t((pixel & redMask) >> red);
                *out++ = std::uint8_t((pixel & greenMask) >> green);
                *out++ = std::uint8_t((pixel & blueMask) >> blue);
                *out++ = 255;
            }
        }
    }
    return picture;
}

/// The part of the root inside `area` that is on the screen, as RGBA; empty when none is.
Picture grab(const XConnection& x, Rect area) {
    // Clips first, because XGetImage fails for an area that reaches past the root. A window at x =
    // -50 with a width of 300 gives columns 0 to 249, so the picture can be smaller than `area`.
    // Since the root is read, whatever covers a window shows up in its place.
    XWindowAttributes root{};
    XGetWindowAttributes(x.get(), x.root(), &root);
    const int left = std::max(area.x, 0), top = std::max(area.y, 0);
    const int right = std::min(area.x + area.width, root.width);
    const int bottom = std::min(area.y + area.height, root.height);
    if (right <= left || bottom <= top) return {};
    XImage* image = XGetImage(x.get(), x.root(), left, top, unsigned(right - left), unsigned(bottom - top),
                              AllPlanes, ZPixmap);
    if (!image) return {};
    auto picture = pictureOf(*image, *root.visual);
    XDestroyImage(image);
    return picture;
}

/// Whether the server keeps windows' contents off the screen on request, so that a window can be read
/// whole, also where others lie over it or it reaches past the screen's edge.
bool canRedirect(const XConnection& x) {
    // Window pixmaps, which grabWindow needs, came with version 0.2 of the Composite extension.
    // `major` and `minor` go in as the version wanted and come back as the one the server offers.
    int event = 0, error = 0, major = 0, minor = 2;
    return XCompositeQueryExtension(x.get(), &event, &error) &&
           XCompositeQueryVersion(x.get(), &major, &minor) && (major > 0 || minor >= 2);
}

/// The contents of `window` itself, from the memory that the server keeps them in while the window is
/// redirected; empty when they cannot be had (the window is gone or unmapped).
Picture grabWindow(const XConnection& x, Window window) {
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(x.get(), window, &attributes) || !x.succeeded()) return {};
    if (attributes.map_state != IsViewable || attributes.width <= 0 || attributes.height <= 0) return {};
    // The memory changes with the window's size, so it is named anew for each picture.
    const Pixmap pixmap = XCompositeNameWindowPixmap(x.get(), window);
    // The pixmap includes the window's border, so reading starts behind it. Naming the pixmap
    // sends no reply; the sync shows whether it worked before the pixmap is used.
    XImage* image =
        x.succeeded() ? XGetImage(x.get(), pixmap, attributes.border_width, attributes.border_width,
                                  unsigned(attributes.width), unsigned(attributes.height), AllPlanes, ZPixmap)
                      : nullptr;
    Picture picture;
    if (image) {
        picture = pictureOf(*image, *attributes.visual);
        XDestroyImage(image);
    }
    // If the naming failed, the id stands for nothing and freeing it raises an error too. The sync
    // below collects that error here, so that it does not turn up in a later check.
    XFreePixmap(x.get(), pixmap);
    x.succeeded();
    return picture;
}

// Reads from the screen, without redirecting the window, so a covered window shows what lies over
// it. Empty when the area is wholly off the screen.
Picture thumbnailOf(const XConnection& x, Rect area) {
    const auto picture = grab(x, area);
    if (picture.empty()) return {};
    return fitInto({picture.width, picture.height, picture.rgba}, kThumbnailWidth, kThumbnailHeight);
}

/// Grabs a screen or a window at a steady rate on a thread of its own, with a connection of its own.
class ShareCapture final : public Capture {
public:
    ShareCapture(SourceId source, int maxWidth, int maxHeight, int fps, PictureSink sink, Stopped stopped)
        : _source(source) {
        // Finding the source here makes an unknown screen or a closed window throw from openShare,
        // instead of being reported through `stopped` later.
        const auto first = area();
        if (!first)
            throw DeviceError(source.kind == ShareSource::Kind::window ? "the window is gone"
                                                                       : "no such screen");
        // The size comes from the source as it is now. Later pictures are measured anew, so they
        // can differ from it after a window is resized or when part of it is off the screen.
        _size = fitted(*first, maxWidth, maxHeight);
        if (source.kind == ShareSource::Kind::window && canRedirect(_x)) {
            // Automatic: the server goes on drawing the window on the screen as before.
            XCompositeRedirectWindow(_x.get(), Window(source.number), CompositeRedirectAutomatic);
            // If the redirection is refused, the capture falls back to reading the window's area
            // from the screen.
            _redirected = _x.succeeded();
        }
        // 30 pictures a second give 33333 µs. A rate of 0 or less counts as 1, which avoids
        // dividing by zero.
        const auto period = std::chrono::microseconds(1'000'000 / std::max(fps, 1));
        // Last, because from here on the connection belongs to the thread; the constructor must
        // not use `_x` any more.
        _thread =
            std::thread([this, period, maxWidth, maxHeight, sink = std::move(sink),
                         stopped = std::move(stopped)] { run(period, maxWidth, maxHeight, sink, stopped); });
    }
    // The join comes first: it waits for the current picture and the sleep after it, up to about
    // one period, and only then may this thread use the connection. Must not be called from within
    // the sink or `stopped`, as the thread would then join itself.
    ~ShareCapture() override {
        _stop = true;
        if (_thread.joinable()) _thread.join();
        if (_redirected) {
            XCompositeUnredirectWindow(_x.get(), Window(_source.number), CompositeRedirectAutomatic);
            _x.succeeded();  // The window may be gone; closing the connection would undo it all the same.
        }
    }
    std::pair<int, int> size() const override { return _size; }

private:
    void run(std::chrono::microseconds period, int maxWidth, int maxHeight, const PictureSink& sink,
             const Stopped& stopped) {
        auto due = std::chrono::steady_clock::now();
        while (!_stop) {
            // Looked up for every picture, so the capture follows a window that moves or changes
            // size, and notices when it closes or is unmapped.
            const auto where = area();
            if (!where) {
                return stopped(_source.kind == ShareSource::Kind::window ? "the window was closed"
                                                                         : "the screen went away");
            }
            const auto picture = _redirected ? grabWindow(_x, Window(_source.number)) : grab(_x, *where);
            if (picture.width > maxWidth || picture.height > maxHeight) {
                const auto smaller =
                    fitInto({picture.width, picture.height, picture.rgba}, maxWidth, maxHeight);
                // The views given to the sink point into pictures that die at the end of this
                // pass, so the sink has to copy what it keeps. An empty picture is skipped without
                // ending the capture, for instance while a window lies wholly off the screen.
                sink({smaller.width, smaller.height, smaller.rgba});
            } else if (!picture.empty()) {
                sink({picture.width, picture.height, picture.rgba});
            }
            // Counting from the due time and not from now keeps the rate steady, as the time spent
            // on grabbing is not added to the period. A short delay is made up by sleeping less.
            due += period;
            const auto now = std::chrono::steady_clock::now();
            // After a long hold-up the missed pictures are given up; otherwise the loop would grab
            // without a pause until it had caught up.
            if (now - due > 200ms) due = now;
            std::this_thread::sleep_until(due);
        }
    }

    // A screen is found by its index in the current list, so when a screen goes, an index past the
    // end yields nothing.
    std::optional<Rect> area() const {
        if (_source.kind == ShareSource::Kind::window) return windowRect(_x, Window(_source.number));
        const auto screens = screenRects(_x);
        if (_source.number >= screens.size()) return std::nullopt;
        return screens[_source.number];
    }

    // The same scaling as in fitInto, so that the announced size matches the pictures: 3840 × 2160
    // into 1920 × 1080 gives 0.5, while 800 × 600 stays as it is. The inner max avoids dividing by
    // zero.
    static std::pair<int, int> fitted(Rect area, int maxWidth, int maxHeight) {
        const double scale = std::min(
            {1.0, double(maxWidth) / std::max(area.width, 1), double(maxHeight) / std::max(area.height, 1)});
        return {std::max(1, int(area.width * scale)), std::max(1, int(area.height * scale))};
    }

    XConnection _x;
    SourceId _source;
    std::pair<int, int> _size;
    /// A shared window is read from its own contents, not from the screen where others may cover it.
    bool _redirected = false;
    std::atomic<bool> _stop = false;
    std::thread _thread;
};

// ---- Camera ---------------------------------------------------------------------------------------------

int retrying(int descriptor, unsigned long request, void* argument) {
    int result = 0;
    do {
        result = ioctl(descriptor, request, argument);
    } while (result < 0 && errno == EINTR);
    return result;
}

std::uint8_t clamped(int value) {
    return std::uint8_t(std::clamp(value, 0, 255));
}

/// The first video capture device that gives YUYV pictures, read through memory-mapped buffers.
class V4l2Camera final : public Capture {
public:
    // Tries /dev/video0 to /dev/video15 and keeps the first that prepare() accepts. The numbers
    // can have gaps, so a path that does not open is passed over. With O_NONBLOCK, fetching a
    // picture reports EAGAIN instead of blocking. If none fits, the error carries the last reason
    // that prepare() gave.
    V4l2Camera(int width, int height, int fps, PictureSink sink, Stopped stopped) {
        std::string reason = "no camera";
        for (int index = 0; index < 16 && _descriptor < 0; ++index) {
            const auto path = "/dev/video" + std::to_string(index);
            const int descriptor = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
            if (descriptor < 0) continue;
            if (prepare(descriptor, width, height, fps, reason)) {
                _descriptor = descriptor;
            } else {
                ::close(descriptor);
            }
        }
        if (_descriptor < 0) throw DeviceError(reason);
        _thread =
            std::thread([this, sink = std::move(sink), stopped = std::move(stopped)] { run(sink, stopped); });
    }
    // The thread uses both the descriptor and the mapped buffers, so it has to end first; then the
    // streaming stops, and the memory and the descriptor are released. Must not run from within
    // the sink or `stopped`.
    ~V4l2Camera() override {
        _stop = true;
        _thread.join();
        v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        retrying(_descriptor, VIDIOC_STREAMOFF, &type);
        for (auto& buffer : _buffers) munmap(buffer.first, buffer.second);
        ::close(_descriptor);
    }
    std::pair<int, int> size() const override { return {_width, _height}; }

private:
    bool prepare(int descriptor, int width, int height, int fps, std::string& reason) {
        v4l2_capability capability{};
        if (retrying(descriptor, VIDIOC_QUERYCAP, &capability) < 0) return false;
        // One camera often has several device nodes. `capabilities` describes the whole device and
        // `device_caps` the node that was opened, so the latter decides where it is given;
        // otherwise a node without pictures could pass for a camera.
        const auto caps =
            capability.capabilities & V4L2_CAP_DEVICE_CAPS ? capability.device_caps : capability.capabilities;
        if (!(caps & V4L2_CAP_VIDEO_CAPTURE) || !(caps & V4L2_CAP_STREAMING)) return false;
        v4l2_format format{};
        format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        format.fmt.pix.width = std::uint32_t(width);
        format.fmt.pix.height = std::uint32_t(height);
        format.fmt.pix.pixelformat = V4L2_PIX_FMT_YUYV;
        format.fmt.pix.field = V4L2_FIELD_NONE;
        // The driver may answer with another size or format than was asked for and still report
        // success. The format is therefore checked, and the size is taken from the answer; it is
        // what size() returns.
        if (retrying(descriptor, VIDIOC_S_FMT, &format) < 0 ||
            format.fmt.pix.pixelformat != V4L2_PIX_FMT_YUYV) {
            reason = "the camera gives no YUYV pictures";
            return false;
        }
        _width = int(format.fmt.pix.width);
        _height = int(format.fmt.pix.height);
        // YUYV takes 2 bytes a pixel, so a row of 640 pixels has at least 1280 bytes. The driver
        // may pad its rows, and toRgba steps by this value.
        _stride = int(format.fmt.pix.bytesperline ? format.fmt.pix.bytesperline : format.fmt.pix.width * 2);
        v4l2_streamparm rate{};
        rate.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        rate.parm.capture.timeperframe = {1, std::uint32_t(fps)};
        retrying(descriptor, VIDIOC_S_PARM, &rate);  // A camera that keeps its own rate is fine too.
        v4l2_requestbuffers request{};
        request.count = 4;
        request.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        request.memory = V4L2_MEMORY_MMAP;
        if (retrying(descriptor, VIDIOC_REQBUFS, &request) < 0 || request.count == 0) {
            reason = "the camera gives no buffers";
            return false;
        }
        for (std::uint32_t i = 0; i < request.count; ++i) {
            v4l2_buffer buffer{};
            buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
            buffer.memory = V4L2_MEMORY_MMAP;
            buffer.index = i;
            if (retrying(descriptor, VIDIOC_QUERYBUF, &buffer) < 0) return false;
            void* memory =
                mmap(nullptr, buffer.length, PROT_READ | PROT_WRITE, MAP_SHARED, descriptor, buffer.m.offset);
            if (memory == MAP_FAILED) return false;
            _buffers.emplace_back(memory, buffer.length);
            // Hands the buffer to the driver, which can fill only buffers that are queued.
            if (retrying(descriptor, VIDIOC_QBUF, &buffer) < 0) return false;
        }
        v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        if (retrying(descriptor, VIDIOC_STREAMON, &type) < 0) {
            reason = "the camera did not start";
            return false;
        }
        return true;
    }

    void run(const PictureSink& sink, const Stopped& stopped) {
        // Used again for each picture, so the sink must copy what it wants to keep.
        std::vector<std::uint8_t> rgba(std::size_t(_width) * _height * 4);
        while (!_stop) {
            // select changes the set, and on Linux also the time left, so both are made anew in
            // each pass.
            fd_set ready;
            FD_ZERO(&ready);
            FD_SET(_descriptor, &ready);
            // Waking at least every 100 ms lets the loop see `_stop` even when the camera delivers
            // nothing.
            timeval wait{.tv_sec = 0, .tv_usec = 100'000};
            const int result = select(_descriptor + 1, &ready, nullptr, nullptr, &wait);
            if (result < 0 && errno == EINTR) continue;
            if (result < 0) return stopped("the camera stopped");
            if (result == 0) continue;
            v4l2_buffer buffer{};
            buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
            buffer.memory = V4L2_MEMORY_MMAP;
            if (retrying(_descriptor, VIDIOC_DQBUF, &buffer) < 0) {
                // select can report a picture that is then not there to fetch; this is no failure.
                if (errno == EAGAIN) continue;
                return stopped("the camera stopped");
            }
            toRgba(static_cast<const std::uint8_t*>(_buffers[buffer.index].first), rgba.data());
            sink({_width, _height, rgba});
            // Given back only after toRgba has read it, since the driver may overwrite a queued
            // buffer. Without this step the driver would soon have none left to fill.
            retrying(_descriptor, VIDIOC_QBUF, &buffer);
        }
    }

    // Two pixels share one U and one V: Y0 U Y1 V.
    void toRgba(const std::uint8_t* yuyv, std::uint8_t* out) const {
        for (int y = 0; y < _height; ++y) {
            const auto* in = yuyv + std::size_t(y) * _stride;
            for (int x = 0; x + 1 < _width; x += 2, in += 4) {
                const int u = in[1] - 128, v = in[3] - 128;
                for (const int luma : {in[0], in[2]}) {
                    // Fixed-point arithmetic with 8 fractional bits: adding 128 rounds, and the
                    // shift divides by 256. Y 81, U 90, V 240 give c = 19370 and sums of 65306, 2
                    // and -110, hence 255, 0 and -1, which is clamped to 0: pure red. Without the
                    // clamping, values outside 0 to 255 would wrap around.
                    const int c = (luma - 16) * 298;
                    *out++ = clamped((c + 409 * v + 128) >> 8);
                    *out++ = clamped((c - 100 * u - 208 * v + 128) >> 8);
                    *out++ = clamped((c + 516 * u + 128) >> 8);
                    *out++ = 255;
                }
            }
        }
    }

    int _descriptor = -1;
    int _width = 0, _height = 0, _stride = 0;
    // Address and length of each mapping; munmap needs both.
    std::vector<std::pair<void*, std::size_t>> _buffers;
    std::atomic<bool> _stop = false;
    std::thread _thread;
};

// ---- All of them ----------------------------------------------------------------------------------------

class LinuxDevices final : public Devices {
public:
    // Each call asks the server afresh, so a device plugged in meanwhile shows up.
    std::vector<SoundDevice> microphones() override { return listSound(false).devices; }
    std::vector<SoundDevice> outputs() override { return listSound(true).devices; }

    std::unique_ptr<Capture> openMicrophone(const std::string& id, SoundSink sink, Stopped stopped) override {
        return std::make_unique<PulseMicrophone>(id, std::move(sink), std::move(stopped));
    }
    std::unique_ptr<Playback> openPlayback(const std::string& id) override {
        return std::make_unique<PulsePlayback>(id);
    }
    std::unique_ptr<Capture> openCamera(int width, int height, int fps, PictureSink sink,
                                        Stopped stopped) override {
        return std::make_unique<V4l2Camera>(width, height, fps, std::move(sink), std::move(stopped));
    }

    std::vector<ShareSource> shareSources(ShareSource::Kind kind, bool thumbnails) override {
        // One connection serves the whole listing and closes at its end. Its constructor throws
        // DeviceError when there is no display.
        const XConnection x;
        std::vector<ShareSource> sources;
        if (kind == ShareSource::Kind::screen) {
            const auto screens = screenRects(x);
            for (std::size_t i = 0; i < screens.size(); ++i) {
                const auto& rect = screens[i];
                // Ids count from 0 and names from 1: "screen:0" is "Screen 1".
                sources.push_back({sourceIdOf(kind, i), "Screen " + std::to_string(i + 1), kind, rect.x,
                                   rect.y, rect.width, rect.height,
                                   thumbnails ? thumbnailOf(x, rect) : Picture()});
            }
            return sources;
        }
        for (const Window window : windowsTopDown(x)) {
            const auto rect = windowRect(x, window);
            // Windows that closed since the list was read end up here as well, as do those of a
            // single pixel in either direction.
            if (!rect || rect->width <= 1 || rect->height <= 1) continue;
            auto title = windowTitle(x, window);
            if (title.empty()) continue;
            sources.push_back({sourceIdOf(kind, window), std::move(title), kind, rect->x, rect->y,
                               rect->width, rect->height, thumbnails ? thumbnailOf(x, *rect) : Picture()});
        }
        return sources;
    }

    std::unique_ptr<Capture> openShare(const std::string& id, int maxWidth, int maxHeight, int fps,
                                       PictureSink sink, Stopped stopped) override {
        // Only the form of the id is checked here; whether the screen or window exists is found
        // out by ShareCapture, which throws DeviceError as well.
        const auto source = parseSourceId(id);
        if (!source) throw DeviceError("no such source: " + id);
        return std::make_unique<ShareCapture>(*source, maxWidth, maxHeight, fps, std::move(sink),
                                              std::move(stopped));
    }
};

}  // namespace

// Connects to nothing yet: the sound server, the X server and the camera are each reached when a
// member is called, and report their failures there.
std::unique_ptr<Devices> platformDevices() {
    return std::make_unique<LinuxDevices>();
}

}  // namespace ostrel::media::devices
