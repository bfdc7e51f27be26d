/*
 * Records the default microphone as 16-bit mono samples. `open` builds a stream in the background;
 * the stream starts a thread that opens the device, reports success or failure through a promise,
 * and then polls. Samples collect in `_heard` under a mutex until `takeSamples` empties it.
 */
#include "platform/microphone.h"

#include <windows.h>

#include <audioclient.h>
#include <mmdeviceapi.h>
#include <wrl/client.h>

#include <future>
#include <mutex>
#include <thread>

#include <QScopeGuard>

#include "base/worker.h"

namespace ostrel {
namespace {

using Microsoft::WRL::ComPtr;

// Counted in units of 100 ns: 10,000,000 of them make one second. With a poll every 10 ms, the
// thread can fall far behind before sound is lost.
constexpr REFERENCE_TIME kBufferLength100Ns = 10'000'000;
constexpr std::chrono::milliseconds kPollInterval(10);

void check(HRESULT result) {
    if (SUCCEEDED(result)) return;
    if (result == E_ACCESSDENIED) throw MicrophoneDeniedError();
    if (result == HRESULT_FROM_WIN32(ERROR_NOT_FOUND)) throw NoMicrophoneError();
    throw Error(QStringLiteral("Audio error 0x%1").arg(quint32(result), 8, 16, QChar(u'0')));
}

/// The default input in shared mode, converted by the system. It stays on the thread that made it.
class WasapiCapture {
public:
    WasapiCapture() {
        ComPtr<IMMDeviceEnumerator> devices;
        check(CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_ALL,
                               IID_PPV_ARGS(devices.GetAddressOf())));
        ComPtr<IMMDevice> device;
        check(devices->GetDefaultAudioEndpoint(eCapture, eConsole, device.GetAddressOf()));
        check(device->Activate(__uuidof(IAudioClient), CLSCTX_ALL, nullptr,
                               reinterpret_cast<void**>(_client.GetAddressOf())));

        // One channel of 16 bits makes a block of 2 bytes, so the bytes per second are twice the
        // sample rate. These fields must agree, or `Initialize` rejects the format.
        const WAVEFORMATEX format{.wFormatTag = WAVE_FORMAT_PCM,
                                  .nChannels = 1,
                                  .nSamplesPerSec = MicrophoneStream::kSampleRateHz,
                                  .nAvgBytesPerSec = MicrophoneStream::kSampleRateHz * sizeof(qint16),
                                  .nBlockAlign = sizeof(qint16),
                                  .wBitsPerSample = 16};
        check(
            _client->Initialize(AUDCLNT_SHAREMODE_SHARED,
                                AUDCLNT_STREAMFLAGS_AUTOCONVERTPCM | AUDCLNT_STREAMFLAGS_SRC_DEFAULT_QUALITY,
                                kBufferLength100Ns, 0, &format, nullptr));
        check(_client->GetService(IID_PPV_ARGS(_capture.GetAddressOf())));
        check(_client->Start());
    }
    Q_DISABLE_COPY_MOVE(WasapiCapture)
    ~WasapiCapture() { _client->Stop(); }

    QList<qint16> read() {
        QList<qint16> samples;
        BYTE* data = nullptr;
        UINT32 count = 0;
        DWORD flags = 0;
        // An empty buffer is reported by a success code other than `S_OK`, so `SUCCEEDED` would
        // not end this loop.
        while (_capture->GetBuffer(&data, &count, &flags, nullptr, nullptr) == S_OK) {
            samples.resize(samples.size() + count);
            // The data of a silent packet is to be ignored; the zeros that `resize` added already
            // stand for it.
            if (!(flags & AUDCLNT_BUFFERFLAGS_SILENT))
                std::copy_n(reinterpret_cast<const qint16*>(data), count, samples.end() - qsizetype(count));
            _capture->ReleaseBuffer(count);
        }
        return samples;
    }

private:
    ComPtr<IAudioClient> _client;
    ComPtr<IAudioCaptureClient> _capture;
};

/// Listens on a thread of its own, so that nothing is lost while the main thread is busy.
class WasapiStream final : public MicrophoneStream {
public:
    /// Blocks until the device is open.
    WasapiStream() {
        std::promise<void> opening;
        std::future<void> opened = opening.get_future();
        _thread = std::jthread(std::bind_front(&WasapiStream::listen, this), std::move(opening));
        // Rethrows what `listen` caught, so a failed opening fails the constructor.
        opened.get();
    }

    QList<qint16> takeSamples() override {
        const std::scoped_lock lock(_mutex);
        // Leaves an empty list behind, so each sample is handed out once.
        return std::exchange(_heard, {});
    }

private:
    void listen(std::stop_token stop, std::promise<void> opening) {
        const HRESULT entered = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        // Declared before `capture` and therefore run after its destruction: the COM interfaces
        // must be released before `CoUninitialize`.
        const auto leave = qScopeGuard([entered] {
            if (SUCCEEDED(entered)) CoUninitialize();
        });
        // Optional, so that it can be built inside the `try` and outlive it.
        std::optional<WasapiCapture> capture;
        try {
            check(entered);
            capture.emplace();
        } catch (const std::exception&) {
            return opening.set_exception(std::current_exception());
        }
        opening.set_value();

        while (!stop.stop_requested()) {
            std::this_thread::sleep_for(kPollInterval);
            const QList<qint16> samples = capture->read();
            // Locked only after the device was read, so `takeSamples` waits for no more than the
            // append.
            const std::scoped_lock lock(_mutex);
            _heard += samples;
        }
    }

    std::mutex _mutex;
    QList<qint16> _heard;
    // Declared last and so destroyed first: its destructor requests a stop and joins while the
    // mutex and the list still exist.
    std::jthread _thread;
};

class WasapiMicrophone final : public Microphone {
public:
    Task<std::shared_ptr<MicrophoneStream>> open() override {
        // The stream's constructor blocks until the device is open, so it must not run on the
        // caller's thread.
        return runInBackground(
            []() -> std::shared_ptr<MicrophoneStream> { return std::make_shared<WasapiStream>(); });
    }
};

}  // namespace

const Provider<Microphone> microphoneProvider([](ProviderScope&) {
    return std::make_unique<WasapiMicrophone>();
});

}  // namespace ostrel
