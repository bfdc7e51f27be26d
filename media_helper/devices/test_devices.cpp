/*
 * Wraps another set of devices so that a test hears and sees known signals: the microphone yields
 * a generated tone and the camera one fixed picture of bars, each pushed into the caller's sink
 * from a `Paced` thread. Outputs and shares are passed on to the wrapped devices, except that
 * playback is swallowed when it is turned off. A capture runs from its creation until it is
 * destroyed.
 */
#include "devices/test_devices.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace ostrel::media::devices {
namespace {

using namespace std::chrono_literals;

/// Calls `produce` every `period` on a thread of its own until destroyed; behind by more than 100 ms, it
/// skips ahead rather than catch up.
class Paced final : public Capture {
public:
    Paced(std::chrono::microseconds period, std::pair<int, int> size, std::function<void()> produce)
        : _size(size), _thread([this, period, produce = std::move(produce)] {
              auto due = std::chrono::steady_clock::now();
              while (!_stop) {
                  produce();
                  due += period;
                  const auto now = std::chrono::steady_clock::now();
                  // With a 10 ms period, a wake-up 60 ms late is made good by calls without sleep,
                  // while one 150 ms late moves `due` to now and drops the calls missed.
                  if (now - due > 100ms) due = now;
                  std::this_thread::sleep_until(due);
              }
          }) {}
    ~Paced() override {
        _stop = true;
        // The join waits out the current call and sleep, so the sink is not called once this
        // returns. Destroying a capture from inside its own sink would have the thread join
        // itself.
        _thread.join();
    }
    std::pair<int, int> size() const override { return _size; }

private:
    // Declared before `_thread`, so that it is set before the thread first reads it.
    std::atomic<bool> _stop = false;
    std::pair<int, int> _size;
    std::thread _thread;
};

class Silence final : public Playback {
public:
    void write(std::span<const std::int16_t>) override {}
};

class TestDevices final : public Devices {
public:
    TestDevices(TestSources sources, std::unique_ptr<Devices> rest, bool plays)
        : _sources(std::move(sources)),
          _picture(barsPicture(_sources.bars, kCameraWidth, kCameraHeight)),
          _rest(std::move(rest)),
          _plays(plays) {}

    std::vector<SoundDevice> microphones() override { return {{"tone", "Test tone", true}}; }
    bool microphoneCarriesVoice() const override { return false; }
    std::vector<SoundDevice> outputs() override { return _rest->outputs(); }

    std::unique_ptr<Capture> openMicrophone(const std::string&, SoundSink sink, Stopped) override {
        return std::make_unique<Paced>(10ms, std::pair{0, 0},
                                       [sink = std::move(sink), hz = _sources.toneHz,
                                        every = _sources.clickEveryMs, offset = std::int64_t(0)]() mutable {
                                           auto samples = toneFrame(hz, offset);
                                           // Advances through silenced frames too, so the tone
                                           // keeps its phase from click to click.
                                           offset += kFrameSamples;
                                           if (every > 0) {
                                               // The clock, not the start of the capture, sets the
                                               // beat: with `every` at 1000, frames made in the
                                               // first 30 ms of each clock second keep the tone and
                                               // the rest go silent.
                                               const auto now =
                                                   std::chrono::duration_cast<std::chrono::milliseconds>(
                                                       std::chrono::steady_clock::now().time_since_epoch())
                                                       .count();
                                               if (now % every >= 30)
                                                   std::ranges::fill(samples, std::int16_t(0));
                                           }
                                           sink(samples);
                                       });
    }
    std::unique_ptr<Playback> openPlayback(const std::string& id) override {
        if (!_plays) return std::make_unique<Silence>();
        return _rest->openPlayback(id);
    }

    std::unique_ptr<Capture> openCamera(int, int, int, PictureSink sink, Stopped) override {
        // The picture is read through `this`, so these devices must outlive their cameras. 50 ms
        // gives 20 pictures a second, whatever rate was asked for.
        return std::make_unique<Paced>(
            50ms, std::pair{kCameraWidth, kCameraHeight},
            [this, sink = std::move(sink)] { sink({kCameraWidth, kCameraHeight, _picture}); });
    }

    std::vector<ShareSource> shareSources(ShareSource::Kind kind, bool thumbnails) override {
        return _rest->shareSources(kind, thumbnails);
    }
    std::unique_ptr<Capture> openShare(const std::string& id, int maxWidth, int maxHeight, int fps,
                                       PictureSink sink, Stopped stopped) override {
        return _rest->openShare(id, maxWidth, maxHeight, fps, std::move(sink), std::move(stopped));
    }

private:
    TestSources _sources;
    // Made from `_sources`, which must therefore stay declared above it.
    const std::vector<std::uint8_t> _picture;
    // Must not be null: even with `_plays` false, `outputs` and the shares go through it.
    std::unique_ptr<Devices> _rest;
    bool _plays;
};

}  // namespace

std::unique_ptr<Devices> testDevices(TestSources sources, std::unique_ptr<Devices> rest, bool plays) {
    return std::make_unique<TestDevices>(std::move(sources), std::move(rest), plays);
}

}  // namespace ostrel::media::devices
