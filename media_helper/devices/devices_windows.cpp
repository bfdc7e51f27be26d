// The devices on Windows: sound through WASAPI in shared mode, the camera through Media Foundation, screens
// and windows through GDI. GDI sees what the desktop shows; content that only the GPU composes (some video
// players, protected content) may come out black, which a capture through the desktop duplication interface
// would avoid.
// clang-format off: the order matters. Media Foundation's headers clash with the sound ones that come first,
// and the property key of the last header is defined here only after initguid.h.
#include <windows.h>
#include <mfapi.h>
#include <mfidl.h>
#include <mfreadwrite.h>
#include <audioclient.h>
#include <dwmapi.h>
#include <mmdeviceapi.h>
#include <initguid.h>
#include <functiondiscoverykeys_devpkey.h>
// clang-format on

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <future>
#include <mutex>
#include <thread>
#include <utility>

#include "devices/devices.h"

namespace ostrel::media::devices {
namespace {

using namespace std::chrono_literals;

// Shared mode hands out buffers of about this length; the engine's frames are 10 ms.
constexpr REFERENCE_TIME kStreamBuffer = 40 * 10'000;  // in units of 100 ns
// Sound queued for playing beyond this is dropped from the oldest.
constexpr std::size_t kMostQueued = kSampleRate / 10;
// Longest wait of the two sound threads for their device's event. A device that has gone quiet
// signals nothing, so this bound is what lets a thread notice within about 50 ms that it has to
// stop.
constexpr auto kPoll = 50ms;

// Calls the system twice, first with no buffer to learn the size in bytes, then to fill the
// string. The length is passed explicitly, so no terminating null is counted or written. Empty
// text returns early because the system function treats a length of 0 as an error.
std::string utf8(std::wstring_view text) {
    if (text.empty()) return {};
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string result(std::size_t(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), result.data(), size, nullptr, nullptr);
    return result;
}

// The reverse of `utf8`, with the same two calls; `size` counts UTF-16 units here, so a character
// outside the basic plane takes two.
std::wstring wide(const std::string& text) {
    if (text.empty()) return {};
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
    std::wstring result(std::size_t(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), result.data(), size);
    return result;
}

// Turns a failed COM result into a DeviceError whose text ends in the code, as in "The camera
// cannot be opened (0x80070005)". Success codes other than S_OK, such as S_FALSE, pass as well.
// The buffer of 16 holds "0x", eight digits and the terminator.
void check(HRESULT result, const char* what) {
    if (SUCCEEDED(result)) return;
    char code[16];
    std::snprintf(code, sizeof code, "0x%08lx", static_cast<unsigned long>(result));
    throw DeviceError(std::string(what) + " (" + code + ")");
}

/// Owns one reference to a COM object.
template <typename T>
class Com {
public:
    Com() = default;
    // Moving leaves the source null, so exactly one of the two releases the reference. With
    // copying deleted, a second reference has to be taken by an explicit AddRef, as `chooseFormat`
    // does.
    Com(Com&& other) noexcept : _object(std::exchange(other._object, nullptr)) {}
    Com(const Com&) = delete;
    Com& operator=(const Com&) = delete;
    ~Com() { reset(); }

    T* operator->() const { return _object; }
    T* get() const { return _object; }
    explicit operator bool() const { return _object != nullptr; }
    /// For functions that hand out a new reference.
    T** put() {
        // Without this, the callee would overwrite a reference that is still held, and it would
        // leak. It also means that calling `put` on a filled pointer gives up the old object even
        // if the call that follows fails.
        reset();
        return &_object;
    }
    // For COM functions that take an interface id and a `void**`; the id passed must match `T`,
    // since the cast checks nothing.
    void** putVoid() { return reinterpret_cast<void**>(put()); }
    void reset() {
        if (_object) _object->Release();
        _object = nullptr;
    }

private:
    T* _object = nullptr;
};

/// COM on the calling thread, for as long as this lives.
class ComScope {
public:
    // Every thread that uses COM needs its own scope. Declare it before any `Com` in the same
    // block: locals are destroyed in reverse order, so the objects are released before COM is
    // closed.
    ComScope() : _result(CoInitializeEx(nullptr, COINIT_MULTITHREADED)) {}
    ~ComScope() {
        // Each successful CoInitializeEx, S_FALSE for an already initialized thread included, has
        // to be paired with one CoUninitialize. A failure, such as a thread already set up in
        // another mode, must not be paired, or it would undo somebody else's initialization.
        if (SUCCEEDED(_result)) CoUninitialize();
    }

private:
    HRESULT _result;
};

/// A capture on a thread of its own, which the body runs on. The body opens the device, calls `opened` once
/// that worked, and then captures while `running` holds; what it throws before `opened` reaches the caller of
/// `start`.
class ThreadCapture final : public Capture {
public:
    // What a body sees of its capture. `running` suits loops that already wait on a device;
    // `pause` is for loops that set their own pace, and it returns early when the capture is
    // destroyed.
    struct Control {
        std::function<bool()> running;
        /// Waits up to `duration`; false once the capture is to stop.
        std::function<bool(std::chrono::milliseconds)> pause;
    };
    using Body = std::function<void(const Control& control, const std::function<void()>& opened)>;

    // Blocks until the body has called `opened` or thrown, so a body must do one of the two. If it
    // threw, `opened.get()` rethrows that here, and `capture`, already holding the thread, joins
    // it on the way out.
    static std::unique_ptr<ThreadCapture> start(Body body) {
        std::unique_ptr<ThreadCapture> capture(new ThreadCapture);
        // Shared, since the thread may still be inside `set_value` when this one wakes and returns.
        const auto opening = std::make_shared<std::promise<void>>();
        auto opened = opening->get_future();
        capture->_thread = std::thread([opening, body = std::move(body), state = capture->_state] {
            const Control control{
                .running = [state] { return !state->stopping.load(); },
                .pause =
                    [state](std::chrono::milliseconds duration) {
                        std::unique_lock lock(state->mutex);
                        // wait_for returns the value of the predicate, so true means stopping,
                        // hence the negation. The predicate also covers a stop that was requested
                        // before the wait began, and spurious wakeups.
                        return !state->wake.wait_for(lock, duration, [&] { return state->stopping.load(); });
                    },
            };
            // Touched by the capture thread alone, so it needs no lock. It records that the
            // promise is used up: setting an exception after the value would itself throw, out of
            // the catch block and out of the thread, which ends the process.
            bool told = false;
            try {
                body(control, [&] {
                    told = true;
                    opening->set_value();
                });
            } catch (...) {
                if (!told) opening->set_exception(std::current_exception());
            }
        });
        // Only past this point does the caller get the capture, so a returned capture is one whose
        // device has opened.
        opened.get();
        return capture;
    }

    // Returns once the body has finished, so no callback runs afterwards. Since the callbacks run
    // on the thread joined here, a capture must not be destroyed from inside one of its own
    // callbacks.
    ~ThreadCapture() override {
        {
            // `stopping` is atomic, yet it is set under the mutex: otherwise it could change
            // between the check in `pause` and the start of its wait, the notification would be
            // missed, and the join would last for the whole pause.
            const std::scoped_lock lock(_state->mutex);
            _state->stopping = true;
        }
        _state->wake.notify_all();
        if (_thread.joinable()) _thread.join();
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable wake;
        std::atomic<bool> stopping = false;
    };

    ThreadCapture() = default;

    // Shared with the functions in `Control`, which hold their own reference to it.
    std::shared_ptr<State> _state = std::make_shared<State>();
    std::thread _thread;
};

// Sound

Com<IMMDeviceEnumerator> soundDevices() {
    Com<IMMDeviceEnumerator> enumerator;
    check(CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_ALL, __uuidof(IMMDeviceEnumerator),
                           enumerator.putVoid()),
          "The sound devices cannot be listed");
    return enumerator;
}

// Gives an empty string on failure. The system allocates the id, so it is copied to UTF-8 first
// and then freed with the COM allocator.
std::string idOf(IMMDevice* device) {
    LPWSTR id = nullptr;
    if (FAILED(device->GetId(&id))) return {};
    std::string result = utf8(id);
    CoTaskMemFree(id);
    return result;
}

// A device without a readable name gets an empty label instead of failing the whole list.
std::string labelOf(IMMDevice* device) {
    Com<IPropertyStore> properties;
    if (FAILED(device->OpenPropertyStore(STGM_READ, properties.put()))) return {};
    PROPVARIANT name;
    // The variant has to be initialized before use, because PropVariantClear runs on every path
    // below, including the one where GetValue failed.
    PropVariantInit(&name);
    std::string label;
    if (SUCCEEDED(properties->GetValue(PKEY_Device_FriendlyName, &name)) && name.vt == VT_LPWSTR) {
        label = utf8(name.pwszVal);
    }
    PropVariantClear(&name);
    return label;
}

// Lists the active devices of one direction, eCapture or eRender, and marks the default. It sets
// up COM itself, since it runs on the caller's thread and not on a capture thread.
std::vector<SoundDevice> listSound(EDataFlow flow) {
    const ComScope com;
    const auto enumerator = soundDevices();
    std::string defaultId;
    // Having no default device is no error here: `defaultId` stays empty and the listing goes on.
    if (Com<IMMDevice> device; SUCCEEDED(enumerator->GetDefaultAudioEndpoint(flow, eConsole, device.put()))) {
        defaultId = idOf(device.get());
    }
    Com<IMMDeviceCollection> all;
    check(enumerator->EnumAudioEndpoints(flow, DEVICE_STATE_ACTIVE, all.put()),
          "The sound devices cannot be listed");
    // Stays 0 if GetCount fails, which then yields an empty list.
    UINT count = 0;
    all->GetCount(&count);
    std::vector<SoundDevice> devices;
    for (UINT i = 0; i < count; ++i) {
        Com<IMMDevice> device;
        // A device that cannot be fetched is left out, and the others are still listed.
        if (FAILED(all->Item(i, device.put()))) continue;
        SoundDevice listed{.id = idOf(device.get()), .label = labelOf(device.get())};
        listed.isDefault = listed.id == defaultId;
        devices.push_back(std::move(listed));
    }
    return devices;
}

/// A shared-mode stream of 48 kHz mono 16-bit sound on device `id` (empty: the default one), converted by the
/// system to what the device takes, and woken by `event`.
Com<IAudioClient> openSoundStream(EDataFlow flow, const std::string& id, HANDLE event) {
    const auto enumerator = soundDevices();
    Com<IMMDevice> device;
    const HRESULT found = id.empty() ? enumerator->GetDefaultAudioEndpoint(flow, eConsole, device.put())
                                     : enumerator->GetDevice(wide(id).c_str(), device.put());
    check(found, flow == eRender ? "The loudspeaker was not found" : "The microphone was not found");
    Com<IAudioClient> client;
    check(device->Activate(__uuidof(IAudioClient), CLSCTX_ALL, nullptr, client.putVoid()),
          "The sound device cannot be opened");
    // One frame is one sample of two bytes, so frame counts from WASAPI can be used directly as
    // sample counts. At 48,000 frames a second that makes 96,000 bytes a second.
    WAVEFORMATEX format{.wFormatTag = WAVE_FORMAT_PCM,
                        .nChannels = 1,
                        .nSamplesPerSec = kSampleRate,
                        .nAvgBytesPerSec = kSampleRate * 2,
                        .nBlockAlign = 2,
                        .wBitsPerSample = 16,
                        .cbSize = 0};
    // Shared mode otherwise takes little but the mix format of the device; the conversion flags
    // let the system resample and change the channels. The callback flag makes SetEventHandle
    // below mandatory before the stream starts.
    constexpr DWORD kFlags = AUDCLNT_STREAMFLAGS_EVENTCALLBACK | AUDCLNT_STREAMFLAGS_AUTOCONVERTPCM |
                             AUDCLNT_STREAMFLAGS_SRC_DEFAULT_QUALITY;
    // The buffer length is 400,000 units of 100 ns, which is 40 ms. The period after it has to be
    // 0 in shared mode.
    check(client->Initialize(AUDCLNT_SHAREMODE_SHARED, kFlags, kStreamBuffer, 0, &format, nullptr),
          "The sound device does not take 48 kHz sound");
    check(client->SetEventHandle(event), "The sound device cannot be opened");
    return client;
}

// An auto-reset event, unsignalled at first: each successful wait resets it, so the sound loops
// need no reset of their own. Declared before the stream that signals it, it is closed after that
// stream is released.
class Event {
public:
    Event() : _handle(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}
    ~Event() { CloseHandle(_handle); }
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;
    HANDLE get() const { return _handle; }

private:
    HANDLE _handle;
};

/// What `write` hands to the playing thread.
struct SoundQueue {
    std::mutex mutex;
    std::deque<std::int16_t> samples;
};

// Playing reuses the thread, the error reporting and the stopping of ThreadCapture, although
// nothing is captured. The constructor throws if the loudspeaker cannot be opened.
class WasapiPlayback final : public Playback {
public:
    explicit WasapiPlayback(const std::string& id) {
        _capture = ThreadCapture::start([id, queue = _queue](const auto& control, const auto& opened) {
            play(id, *queue, control, opened);
        });
    }

    // Never waits for the device. When more comes in than is played, the oldest samples go, which
    // bounds the delay: kMostQueued is a tenth of a second, so at 48 kHz 4,800 samples stay. With
    // 4,700 queued and 480 written, the oldest 380 are dropped.
    void write(std::span<const std::int16_t> samples) override {
        const std::scoped_lock lock(_queue->mutex);
        _queue->samples.insert(_queue->samples.end(), samples.begin(), samples.end());
        while (_queue->samples.size() > kMostQueued) _queue->samples.pop_front();
    }

private:
    static void play(const std::string& id, SoundQueue& queue, const ThreadCapture::Control& control,
                     const std::function<void()>& opened) {
        // The order of these locals matters: they are destroyed in reverse, so the render service
        // and the client go first, then the event they signal, and COM last.
        const ComScope com;
        const Event event;
        const auto client = openSoundStream(eRender, id, event.get());
        Com<IAudioRenderClient> render;
        check(client->GetService(__uuidof(IAudioRenderClient), render.putVoid()),
              "The loudspeaker cannot play");
        UINT32 bufferFrames = 0;
        check(client->GetBufferSize(&bufferFrames), "The loudspeaker cannot play");
        check(client->Start(), "The loudspeaker cannot play");
        // From here on, failures no longer reach the constructor's caller; everything that may
        // throw on a bad device comes before this call.
        opened();
        while (control.running()) {
            WaitForSingleObject(event.get(), DWORD(kPoll.count()));
            UINT32 padding = 0;
            if (FAILED(client->GetCurrentPadding(&padding))) break;  // unplugged: the sound goes nowhere
            // Padding is what the device has yet to play, so the rest may be written. With a
            // buffer of 1,920 frames and 1,440 still waiting, 480 are free; if 300 samples are
            // queued, 300 are copied and 180 are filled with silence.
            const UINT32 free = bufferFrames - padding;
            BYTE* data = nullptr;
            if (free == 0 || FAILED(render->GetBuffer(free, &data))) continue;
            auto* out = reinterpret_cast<std::int16_t*>(data);
            std::size_t taken = 0;
            {
                // Held just for the copy, so that `write` is not kept waiting by calls to the
                // device.
                const std::scoped_lock lock(queue.mutex);
                taken = std::min<std::size_t>(free, queue.samples.size());
                std::copy_n(queue.samples.begin(), taken, out);
                queue.samples.erase(queue.samples.begin(), queue.samples.begin() + std::ptrdiff_t(taken));
            }
            // The whole free part was requested, so all of it must hold sound. Silence fills the
            // gap when the queue runs short, and the stream keeps running until more is written.
            std::fill(out + taken, out + free, std::int16_t(0));
            render->ReleaseBuffer(free, 0);
        }
        client->Stop();
    }

    std::shared_ptr<SoundQueue> _queue = std::make_shared<SoundQueue>();
    std::unique_ptr<ThreadCapture> _capture;
};

// The body of a microphone capture. It regroups packets of whatever size the device delivers into
// blocks of exactly kFrameSamples for `sink`, and calls `stopped` at most once, when the device
// fails but not when the capture is asked to stop.
void recordMicrophone(const std::string& id, const SoundSink& sink, const Stopped& stopped,
                      const ThreadCapture::Control& control, const std::function<void()>& opened) {
    const ComScope com;
    const Event event;
    const auto client = openSoundStream(eCapture, id, event.get());
    Com<IAudioCaptureClient> capture;
    check(client->GetService(__uuidof(IAudioCaptureClient), capture.putVoid()),
          "The microphone cannot record");
    check(client->Start(), "The microphone cannot record");
    opened();
    // Samples left over from earlier packets, always fewer than one block when the loop comes
    // round.
    std::vector<std::int16_t> pending;
    while (control.running()) {
        WaitForSingleObject(event.get(), DWORD(kPoll.count()));
        UINT32 packet = 0;
        HRESULT result = capture->GetNextPacketSize(&packet);
        // One wakeup can stand for several packets, so all of them are read before the next wait;
        // otherwise sound would pile up in the device's buffer.
        while (SUCCEEDED(result) && packet > 0) {
            BYTE* data = nullptr;
            UINT32 frames = 0;
            DWORD flags = 0;
            result = capture->GetBuffer(&data, &frames, &flags, nullptr, nullptr);
            if (FAILED(result)) break;
            const auto* samples = reinterpret_cast<const std::int16_t*>(data);
            // With this flag set, the contents of the buffer are to be ignored and zeros take
            // their place, which keeps the timing of the recording intact.
            if (flags & AUDCLNT_BUFFERFLAGS_SILENT) {
                pending.insert(pending.end(), frames, std::int16_t(0));
            } else {
                pending.insert(pending.end(), samples, samples + frames);
            }
            // The samples are already copied, so the packet goes back before `sink` runs, and a
            // slow sink does not hold on to the device's buffer.
            capture->ReleaseBuffer(frames);
            std::size_t used = 0;
            // If kFrameSamples were 480, 1,056 pending samples would give two blocks, `used` would
            // end at 960, and 96 would wait for the next packet. Erasing once after the loop
            // avoids shifting the rest for every block.
            for (; pending.size() - used >= std::size_t(kFrameSamples); used += kFrameSamples) {
                sink(std::span(pending).subspan(used, kFrameSamples));
            }
            pending.erase(pending.begin(), pending.begin() + std::ptrdiff_t(used));
            result = capture->GetNextPacketSize(&packet);
        }
        // Reached with the result of whichever call failed last, so a failure in GetNextPacketSize
        // or GetBuffer ends the recording the same way.
        if (FAILED(result)) {
            client->Stop();
            stopped(result == AUDCLNT_E_DEVICE_INVALIDATED ? "The microphone was unplugged"
                                                           : "The microphone stopped recording");
            return;
        }
    }
    client->Stop();
}

// The camera

struct MediaFoundation {
    MediaFoundation() { check(MFStartup(MF_VERSION, MFSTARTUP_LITE), "Media Foundation is missing"); }
    ~MediaFoundation() { MFShutdown(); }
};

/// The first camera that the system lists.
Com<IMFMediaSource> firstCamera() {
    Com<IMFAttributes> query;
    check(MFCreateAttributes(query.put(), 1), "The cameras cannot be listed");
    query->SetGUID(MF_DEVSOURCE_ATTRIBUTE_SOURCE_TYPE, MF_DEVSOURCE_ATTRIBUTE_SOURCE_TYPE_VIDCAP_GUID);
    IMFActivate** cameras = nullptr;
    UINT32 count = 0;
    check(MFEnumDeviceSources(query.get(), &cameras, &count), "The cameras cannot be listed");
    Com<IMFMediaSource> source;
    HRESULT result = E_FAIL;
    // The result is kept and checked further down, because throwing here would leak the list and
    // its entries.
    if (count > 0) result = cameras[0]->ActivateObject(__uuidof(IMFMediaSource), source.putVoid());
    // The caller owns each entry and the array itself: every entry is released, then the array is
    // freed, before any of the throws below.
    for (UINT32 i = 0; i < count; ++i) cameras[i]->Release();
    CoTaskMemFree(cameras);
    if (count == 0) throw DeviceError("There is no camera");
    check(result, "The camera cannot be opened");
    return source;
}

/// Picks the camera's largest picture that fits `width` × `height`, and asks for it as 32-bit RGB.
void chooseFormat(IMFSourceReader* reader, int width, int height) {
    constexpr DWORD kStream = DWORD(MF_SOURCE_READER_FIRST_VIDEO_STREAM);
    Com<IMFMediaType> best;
    UINT64 bestArea = 0;
    for (DWORD i = 0;; ++i) {
        Com<IMFMediaType> type;
        // Native types are numbered from 0, and the call fails past the last one, which ends the
        // loop.
        if (FAILED(reader->GetNativeMediaType(kStream, i, type.put()))) break;
        UINT32 w = 0, h = 0;
        if (FAILED(MFGetAttributeSize(type.get(), MF_MT_FRAME_SIZE, &w, &h))) continue;
        const UINT64 area = UINT64(w) * h;
        const bool fits = int(w) <= width && int(h) <= height;
        // The first readable type is taken even if it is too large, with `bestArea` left at 0, so
        // any type that fits replaces it later. For 1280 × 720, the list 1920 × 1080, 640 × 480,
        // 1280 × 720 picks each in turn and ends with the last. If none fits, the first stays and
        // `filmCamera` scales the pictures down.
        if ((fits && area > bestArea) || !best) {
            if (fits) bestArea = area;
            // `type` releases its own reference at the end of this round, so `best` needs one for
            // itself.
            type->AddRef();
            *best.put() = type.get();
        }
    }
    // A refusal here is not fatal: the camera then keeps its current format, and the request for
    // RGB below decides whether it can be used.
    if (best) reader->SetCurrentMediaType(kStream, nullptr, best.get());
    Com<IMFMediaType> rgb;
    check(MFCreateMediaType(rgb.put()), "The camera cannot be opened");
    rgb->SetGUID(MF_MT_MAJOR_TYPE, MFMediaType_Video);
    rgb->SetGUID(MF_MT_SUBTYPE, MFVideoFormat_RGB32);
    check(reader->SetCurrentMediaType(kStream, nullptr, rgb.get()),
          "The camera gives no picture that can be shown");
}

/// Converts rows of blue, green, red and a spare byte to RGBA; a negative stride means bottom-up rows.
void fromBgrx(const BYTE* data, LONG stride, int width, int height, Picture& picture) {
    picture.width = width;
    picture.height = height;
    picture.rgba.resize(std::size_t(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        const BYTE* row =
            stride >= 0 ? data + std::ptrdiff_t(y) * stride : data + std::ptrdiff_t(height - 1 - y) * -stride;
        auto* out = &picture.rgba[std::size_t(y) * width * 4];
        for (int x = 0; x < width; ++x, row += 4, out += 4) {
            out[0] = row[2];
            out[1] = row[1];
            out[2] = row[0];
            // The spare byte carries no transparency, so every pixel is made opaque.
            out[3] = 255;
        }
    }
}

// The body of a camera capture. The reader works synchronously, so ReadSample sets the pace and a
// stop is noticed between two samples. `stopped` is called on a read error or the end of the
// stream, not on a requested stop.
void filmCamera(int width, int height, int fps, const PictureSink& sink, const Stopped& stopped,
                const ThreadCapture::Control& control, const std::function<void()>& opened) {
    const ComScope com;
    const MediaFoundation mediaFoundation;
    const auto source = firstCamera();
    Com<IMFAttributes> options;
    check(MFCreateAttributes(options.put(), 1), "The camera cannot be opened");
    options->SetUINT32(MF_SOURCE_READER_ENABLE_VIDEO_PROCESSING, TRUE);
    Com<IMFSourceReader> reader;
    check(MFCreateSourceReaderFromMediaSource(source.get(), options.get(), reader.put()),
          "The camera cannot be opened");
    chooseFormat(reader.get(), width, height);
    Com<IMFMediaType> current;
    check(reader->GetCurrentMediaType(DWORD(MF_SOURCE_READER_FIRST_VIDEO_STREAM), current.put()),
          "The camera cannot be opened");
    UINT32 w = 0, h = 0;
    check(MFGetAttributeSize(current.get(), MF_MT_FRAME_SIZE, &w, &h), "The camera names no picture size");
    // The attribute is unsigned, but its bits may stand for a negative stride; the cast brings the
    // sign back. Without the attribute, rows are taken as top-down and tightly packed, four bytes
    // a pixel.
    const LONG stride = LONG(MFGetAttributeUINT32(current.get(), MF_MT_DEFAULT_STRIDE, w * 4));
    opened();

    // At 25 pictures a second this is 40,000 µs; a rate of 0 or less counts as 1, which avoids a
    // division by zero.
    const auto interval = std::chrono::microseconds(1'000'000 / std::max(1, fps));
    auto due = std::chrono::steady_clock::now();
    Picture picture;
    while (control.running()) {
        DWORD flags = 0;
        Com<IMFSample> sample;
        const HRESULT read = reader->ReadSample(DWORD(MF_SOURCE_READER_FIRST_VIDEO_STREAM), 0, nullptr,
                                                &flags, nullptr, sample.put());
        if (FAILED(read) || (flags & (MF_SOURCE_READERF_ERROR | MF_SOURCE_READERF_ENDOFSTREAM))) {
            source->Shutdown();
            stopped("The camera stopped");
            return;
        }
        const auto now = std::chrono::steady_clock::now();
        // A successful read may still come without a sample, for instance at a gap in the stream.
        if (!sample || now < due) continue;  // faster than asked: the extra pictures are dropped
        // Counting from `due` and not from `now` keeps the average rate: with 40 ms, a picture due
        // at 100 and shown at 105 makes the next due at 140. After a stall until 200, `now` wins,
        // so the missed pictures are not made up for in a burst.
        due = std::max(due + interval, now);
        Com<IMFMediaBuffer> buffer;
        if (FAILED(sample->ConvertToContiguousBuffer(buffer.put()))) continue;
        BYTE* data = nullptr;
        DWORD length = 0;
        if (FAILED(buffer->Lock(&data, nullptr, &length))) continue;
        // A buffer too short for all rows is not read; `picture` then stays as it was, and the
        // check for an empty one below covers the time before the first picture.
        if (length >= DWORD(std::abs(stride)) * h) fromBgrx(data, stride, int(w), int(h), picture);
        buffer->Unlock();
        if (picture.empty()) continue;
        const bool fits = picture.width <= width && picture.height <= height;
        // Stays empty when the picture already fits, so that no copy or scaling is paid for;
        // `shown` then refers to `picture` itself.
        const Picture fitted =
            fits ? Picture{} : fitInto({picture.width, picture.height, picture.rgba}, width, height);
        const Picture& shown = fits ? picture : fitted;
        sink({shown.width, shown.height, shown.rgba});
    }
    source->Shutdown();
}

// Screens and windows

struct Screen {
    std::string name;
    RECT area{};
};

std::vector<Screen> screens() {
    std::vector<Screen> found;
    // Captures nothing, so that it converts to the plain callback the system takes; the list
    // travels through the LPARAM instead. Returning TRUE, even for a monitor that gives no
    // information, carries the enumeration on.
    const auto add = [](HMONITOR monitor, HDC, LPRECT, LPARAM list) -> BOOL {
        MONITORINFOEXW info{};
        info.cbSize = sizeof info;
        if (!GetMonitorInfoW(monitor, &info)) return TRUE;
        DISPLAY_DEVICEW display{};
        display.cb = sizeof display;
        // The device name is the fallback where the monitor has no description of its own.
        std::wstring name = info.szDevice;
        if (EnumDisplayDevicesW(info.szDevice, 0, &display, 0) && display.DeviceString[0])
            name = display.DeviceString;
        reinterpret_cast<std::vector<Screen>*>(list)->push_back({utf8(name), info.rcMonitor});
        return TRUE;
    };
    EnumDisplayMonitors(nullptr, nullptr, add, reinterpret_cast<LPARAM>(&found));
    return found;
}

/// The part of the desktop that a window covers, without the invisible border that Windows adds around it.
RECT areaOf(HWND window) {
    RECT area{};
    // When the compositor gives no answer, the plain window rectangle is used, which may include
    // that border.
    if (FAILED(DwmGetWindowAttribute(window, DWMWA_EXTENDED_FRAME_BOUNDS, &area, sizeof area))) {
        GetWindowRect(window, &area);
    }
    return area;
}

// Leaves out what a user would not recognize as an open window: hidden, minimized, tool and
// untitled windows, and those without any area.
bool isShareable(HWND window) {
    if (!IsWindowVisible(window) || IsIconic(window)) return false;
    if (GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_TOOLWINDOW) return false;
    if (GetWindowTextLengthW(window) == 0) return false;
    // A cloaked window counts as visible to IsWindowVisible although it is not on show, as with
    // windows on another virtual desktop.
    BOOL cloaked = FALSE;
    if (SUCCEEDED(DwmGetWindowAttribute(window, DWMWA_CLOAKED, &cloaked, sizeof cloaked)) && cloaked)
        return false;
    const RECT area = areaOf(window);
    return area.right > area.left && area.bottom > area.top;
}

std::string titleOf(HWND window) {
    // One more than the length, for the terminator that GetWindowTextW writes. The resize below
    // trims to the count really copied, since the title may change between the two calls; a longer
    // new title is cut off.
    std::wstring title(std::size_t(GetWindowTextLengthW(window)) + 1, L'\0');
    title.resize(std::size_t(GetWindowTextW(window, title.data(), int(title.size()))));
    return utf8(title);
}

std::vector<HWND> shareableWindows() {
    std::vector<HWND> found;
    const auto add = [](HWND window, LPARAM list) -> BOOL {
        if (isShareable(window)) reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
        return TRUE;
    };
    EnumWindows(add, reinterpret_cast<LPARAM>(&found));
    return found;
}

/// A 32-bit top-down bitmap to draw into, read back as RGBA.
class Canvas {
public:
    Canvas(int width, int height) : _width(width), _height(height), _dc(CreateCompatibleDC(nullptr)) {
        BITMAPINFO info{};
        // The negative height asks for top-down rows, which is why `picture` can pass a positive
        // stride. At 32 bits a pixel, rows need no padding, so the stride is exactly width × 4.
        info.bmiHeader = {.biSize = sizeof(BITMAPINFOHEADER),
                          .biWidth = width,
                          .biHeight = -height,
                          .biPlanes = 1,
                          .biBitCount = 32,
                          .biCompression = BI_RGB};
        _bitmap = CreateDIBSection(_dc, &info, DIB_RGB_COLORS, &_pixels, nullptr, 0);
        if (!_bitmap || !_pixels) {
            // The destructor does not run for an object whose constructor throws, so the device
            // context is deleted here.
            DeleteDC(_dc);
            throw DeviceError("No memory for a picture of the screen");
        }
        _old = SelectObject(_dc, _bitmap);
    }
    ~Canvas() {
        // A bitmap cannot be deleted while it is selected into a device context, so the previous
        // one is put back first.
        SelectObject(_dc, _old);
        DeleteObject(_bitmap);
        DeleteDC(_dc);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    HDC dc() const { return _dc; }
    Picture picture() const {
        Picture picture;
        fromBgrx(static_cast<const BYTE*>(_pixels), _width * 4, _width, _height, picture);
        return picture;
    }

private:
    int _width, _height;
    HDC _dc;
    HBITMAP _bitmap = nullptr;
    HGDIOBJ _old = nullptr;
    // Points into the bitmap's own memory and is valid until `_bitmap` is deleted.
    void* _pixels = nullptr;
};

/// What the desktop shows in `area`.
Picture grabArea(const RECT& area) {
    const int width = area.right - area.left, height = area.bottom - area.top;
    if (width <= 0 || height <= 0) return {};
    Canvas canvas(width, height);
    HDC screen = GetDC(nullptr);
    const bool copied =
        BitBlt(canvas.dc(), 0, 0, width, height, screen, area.left, area.top, SRCCOPY | CAPTUREBLT);
    ReleaseDC(nullptr, screen);
    return copied ? canvas.picture() : Picture{};
}

// Alpha is left out of the test because `fromBgrx` sets it to 255 everywhere. An ordinary picture
// ends the loop at its first coloured pixel; an empty one counts as black.
bool isBlack(const Picture& picture) {
    for (std::size_t i = 0; i < picture.rgba.size(); i += 4) {
        if (picture.rgba[i] || picture.rgba[i + 1] || picture.rgba[i + 2]) return false;
    }
    return true;
}

/// The window's own content, also where others cover it; where the system cannot draw it apart (it then
/// comes out black), what the desktop shows in its place.
Picture grabWindow(HWND window) {
    // Two rectangles of the same window: `whole` is what PrintWindow draws, `area` the visible
    // part to keep.
    const RECT area = areaOf(window);
    RECT whole{};
    GetWindowRect(window, &whole);
    const int width = whole.right - whole.left, height = whole.bottom - whole.top;
    if (width > 0 && height > 0) {
        Canvas canvas(width, height);
        if (PrintWindow(window, canvas.dc(), PW_RENDERFULLCONTENT)) {
            Picture drawn = canvas.picture();
            // A window that really is all black takes the fallback as well, and is then shown as
            // it appears on the desktop.
            if (!isBlack(drawn)) {
                // Cut away the invisible border, which PrintWindow includes.
                const int left = area.left - whole.left, top = area.top - whole.top;
                const int w = area.right - area.left, h = area.bottom - area.top;
                // With `whole` from 93 to 907 and `area` from 100 to 900, `left` is 7, and 7 + 800
                // stays within 814. The copy reads rows of `drawn` at these offsets, so an area
                // reaching outside would run past its end; in that case the uncut picture is
                // returned.
                if (left >= 0 && top >= 0 && left + w <= width && top + h <= height) {
                    Picture cut{w, h, std::vector<std::uint8_t>(std::size_t(w) * h * 4)};
                    for (int y = 0; y < h; ++y) {
                        std::copy_n(&drawn.rgba[(std::size_t(top + y) * width + left) * 4],
                                    std::size_t(w) * 4, &cut.rgba[std::size_t(y) * w * 4]);
                    }
                    return cut;
                }
                return drawn;
            }
        }
    }
    return grabArea(area);
}

Picture thumbnailOf(const Picture& picture) {
    return fitInto({picture.width, picture.height, picture.rgba}, kThumbnailWidth, kThumbnailHeight);
}

// `number` is the index for a screen and the handle for a window; `openShare` gets it back by
// parsing the id.
ShareSource sourceOf(ShareSource::Kind kind, std::uint64_t number, std::string name, const RECT& area) {
    return {.id = sourceIdOf(kind, number),
            .name = std::move(name),
            .kind = kind,
            .x = int(area.left),
            .y = int(area.top),
            .width = int(area.right - area.left),
            .height = int(area.bottom - area.top)};
}

// Undoes the conversion made in `shareSources`. The handle may be stale by now, so callers test it
// with IsWindow.
HWND windowOf(std::uint64_t handle) {
    return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(handle));
}

// There is no device to open, so success is reported at once. `openShare` has already checked the
// index; from here on, a missing screen is reported through `stopped`.
void shareScreen(std::size_t index, int maxWidth, int maxHeight, int fps, const PictureSink& sink,
                 const Stopped& stopped, const ThreadCapture::Control& control,
                 const std::function<void()>& opened) {
    opened();
    // Rounded down to whole milliseconds: 60 a second gives 16 ms. The pause follows the work of
    // each round, so the real rate is somewhat lower.
    const auto interval = std::chrono::milliseconds(1000 / std::max(1, fps));
    do {
        // Listed anew each round, so that a changed resolution or position is followed and a
        // removed screen is noticed.
        const auto all = screens();
        if (index >= all.size()) return stopped("The screen is gone");
        const Picture picture = grabArea(all[index].area);
        // In a do-while loop, `continue` goes to the condition, so the pause still happens and a
        // failing grab does not spin.
        if (picture.empty()) continue;
        const Picture fitted = fitInto({picture.width, picture.height, picture.rgba}, maxWidth, maxHeight);
        sink({fitted.width, fitted.height, fitted.rgba});
    } while (control.pause(interval));
}

void shareWindow(HWND window, int maxWidth, int maxHeight, int fps, const PictureSink& sink,
                 const Stopped& stopped, const ThreadCapture::Control& control,
                 const std::function<void()>& opened) {
    opened();
    const auto interval = std::chrono::milliseconds(1000 / std::max(1, fps));
    do {
        // Tested each round, since the window belongs to another program and can vanish at any
        // time.
        if (!IsWindow(window)) return stopped("The window was closed");
        if (IsIconic(window)) continue;  // nothing to see until it is restored
        const Picture picture = grabWindow(window);
        if (picture.empty()) continue;
        const Picture fitted = fitInto({picture.width, picture.height, picture.rgba}, maxWidth, maxHeight);
        sink({fitted.width, fitted.height, fitted.rgba});
    } while (control.pause(interval));
}

class WindowsDevices final : public Devices {
public:
    WindowsDevices() {
        // Positions and pictures in physical pixels, whatever the scaling of each screen.
        SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    }

    // May be called from any thread that can use COM, as `listSound` opens its own scope for the
    // call.
    std::vector<SoundDevice> microphones() override { return listSound(eCapture); }
    std::vector<SoundDevice> outputs() override { return listSound(eRender); }

    // The id and both callbacks are copied into the body, since they are used on the capture
    // thread long after this call returns. A device that cannot be opened throws from here; later
    // failures arrive through `stopped`.
    std::unique_ptr<Capture> openMicrophone(const std::string& id, SoundSink sink, Stopped stopped) override {
        return ThreadCapture::start([=](const auto& control, const auto& opened) {
            recordMicrophone(id, sink, stopped, control, opened);
        });
    }

    std::unique_ptr<Playback> openPlayback(const std::string& id) override {
        return std::make_unique<WasapiPlayback>(id);
    }

    std::unique_ptr<Capture> openCamera(int width, int height, int fps, PictureSink sink,
                                        Stopped stopped) override {
        return ThreadCapture::start([=](const auto& control, const auto& opened) {
            filmCamera(width, height, fps, sink, stopped, control, opened);
        });
    }

    // Thumbnails cost a grab and a scaling for each source, so they are made on request. The
    // numbers given to screens hold as long as the order of `screens` does not change.
    std::vector<ShareSource> shareSources(ShareSource::Kind kind, bool thumbnails) override {
        std::vector<ShareSource> sources;
        if (kind == ShareSource::Kind::screen) {
            const auto all = screens();
            for (std::size_t i = 0; i < all.size(); ++i) {
                sources.push_back(sourceOf(kind, i, all[i].name, all[i].area));
                if (thumbnails) sources.back().thumbnail = thumbnailOf(grabArea(all[i].area));
            }
            return sources;
        }
        for (HWND window : shareableWindows()) {
            sources.push_back(
                sourceOf(kind, reinterpret_cast<std::uintptr_t>(window), titleOf(window), areaOf(window)));
            if (thumbnails) sources.back().thumbnail = thumbnailOf(grabWindow(window));
        }
        return sources;
    }

    // Bad ids, missing screens and closed windows throw here, before a thread is started.
    std::unique_ptr<Capture> openShare(const std::string& id, int maxWidth, int maxHeight, int fps,
                                       PictureSink sink, Stopped stopped) override {
        const auto source = parseSourceId(id);
        if (!source) throw DeviceError("No such screen or window: " + id);
        if (source->kind == ShareSource::Kind::screen) {
            // Compared as the 64-bit number from the id, before it is narrowed to an index.
            if (source->number >= screens().size()) throw DeviceError("No such screen: " + id);
            const auto index = std::size_t(source->number);
            return ThreadCapture::start([=](const auto& control, const auto& opened) {
                shareScreen(index, maxWidth, maxHeight, fps, sink, stopped, control, opened);
            });
        }
        const HWND window = windowOf(source->number);
        if (!IsWindow(window)) throw DeviceError("No such window: " + id);
        return ThreadCapture::start([=](const auto& control, const auto& opened) {
            shareWindow(window, maxWidth, maxHeight, fps, sink, stopped, control, opened);
        });
    }
};

}  // namespace

// The object holds no state, and the captures it starts do not refer back to it, so they can
// outlive it.
std::unique_ptr<Devices> platformDevices() {
    return std::make_unique<WindowsDevices>();
}

}  // namespace ostrel::media::devices
