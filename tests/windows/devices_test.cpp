/*
 * Runs the platform's device code against the screens, windows and sound devices of the test
 * machine: it lists them, opens captures and playback on them and checks what arrives. RedWindow
 * supplies a window of known title and colour, and Delivered collects what a share hands over on
 * another thread while the test polls it with eventually(). The callbacks hold references to the
 * test's local variables, so these must be declared before the capture that uses them and outlive
 * it.
 */
#include "devices/devices.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <mutex>

#include "support/await.h"

namespace ostrel::test {
namespace {

using namespace media::devices;

/// A top-level window of this test, painted red, until it is closed.
class RedWindow {
public:
    RedWindow() {
        // Static, so that the class is registered once per process; a second registration under
        // the same name would fail.
        static const ATOM kind = [] {
            WNDCLASSW description{};
            description.lpfnWndProc = DefWindowProcW;
            description.hInstance = GetModuleHandleW(nullptr);
            // DefWindowProcW erases the background with this brush, which paints the window red
            // without a handler of its own.
            description.hbrBackground = CreateSolidBrush(RGB(255, 0, 0));
            description.lpszClassName = L"OstrelShareTest";
            return RegisterClassW(&description);
        }();
        _window = CreateWindowExW(0, MAKEINTATOM(kind), L"Shared window", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                  200, 200, 640, 360, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        UpdateWindow(_window);
        settle();
    }
    ~RedWindow() { close(); }

    std::string id() const {
        return sourceIdOf(ShareSource::Kind::window, reinterpret_cast<std::uintptr_t>(_window));
    }
    void close() {
        // Clearing the handle lets the destructor run harmlessly after an explicit close().
        if (_window) DestroyWindow(_window);
        _window = nullptr;
    }

private:
    HWND _window = nullptr;
};

const ShareSource* find(const std::vector<ShareSource>& sources, const std::string& id) {
    const auto found = std::ranges::find(sources, id, &ShareSource::id);
    // Points into `sources`, so the result is valid only as long as that vector is unchanged.
    return found == sources.end() ? nullptr : &*found;
}

bool fitsThumbnail(const Picture& picture) {
    // The limits are upper bounds, as a source of another shape fills only one of them; the pixels
    // must be packed at four bytes each, without padding between rows.
    return !picture.empty() && picture.width <= kThumbnailWidth && picture.height <= kThumbnailHeight &&
           picture.rgba.size() == std::size_t(picture.width) * picture.height * 4;
}

/// What a share has delivered so far, from the capture's thread.
struct Delivered {
    // Guards the count and the size, which the capture's thread writes; `stopped` is atomic and is
    // read without it.
    std::mutex mutex;
    int pictures = 0;
    int width = 0, height = 0;
    std::atomic<bool> stopped = false;

    PictureSink sink() {
        return [this](const PictureView& picture) {
            const std::scoped_lock lock(mutex);
            ++pictures;
            width = picture.width;
            height = picture.height;
        };
    }
    Stopped stop() {
        return [this](const std::string&) { stopped = true; };
    }
    int count() {
        const std::scoped_lock lock(mutex);
        return pictures;
    }
};

TEST(Devices, ListsTheScreensByIndexWithThumbnails) {
    const auto screens = platformDevices()->shareSources(ShareSource::Kind::screen, true);
    ASSERT_FALSE(screens.empty());
    for (std::size_t i = 0; i < screens.size(); ++i) {
        EXPECT_EQ(screens[i].id, "screen:" + std::to_string(i));
        EXPECT_FALSE(screens[i].name.empty());
        EXPECT_TRUE(fitsThumbnail(screens[i].thumbnail));
    }
    // The test display is 2560 × 1440, which fills the thumbnail exactly.
    EXPECT_EQ(screens[0].width, 2560);
    EXPECT_EQ(screens[0].thumbnail.width, kThumbnailWidth);
    EXPECT_EQ(screens[0].thumbnail.height, kThumbnailHeight);
}

TEST(Devices, ListsAWindowByItsHandleWithAThumbnailUntilItCloses) {
    const auto devices = platformDevices();
    RedWindow window;
    const auto listed = devices->shareSources(ShareSource::Kind::window, true);
    const ShareSource* source = find(listed, window.id());
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->name, "Shared window");
    ASSERT_TRUE(fitsThumbnail(source->thumbnail));
    const auto& pixels = source->thumbnail.rgba;
    // Byte offset of the centre pixel: for 320 × 180 it is (90 × 320 + 160) × 4 = 115840. Red is
    // at that offset and green one byte after it.
    const std::size_t middle = (std::size_t(source->thumbnail.height / 2) * source->thumbnail.width +
                                std::size_t(source->thumbnail.width / 2)) *
                               4;
    EXPECT_GT(pixels[middle], 200);
    EXPECT_LT(pixels[middle + 1], 50);

    window.close();
    EXPECT_EQ(find(devices->shareSources(ShareSource::Kind::window, false), window.id()), nullptr);
}

TEST(Devices, SharesAScreenScaledDownAndAWindowUntilItCloses) {
    const auto devices = platformDevices();
    Delivered screen;
    {
        // The inner block destroys this capture before the width and height are read below without
        // the lock.
        const auto capture = devices->openShare("screen:0", 1280, 720, 15, screen.sink(), screen.stop());
        ASSERT_TRUE(eventually([&] { return screen.count() >= 3; }));
    }
    EXPECT_EQ(screen.width, 1280);
    EXPECT_EQ(screen.height, 720);

    RedWindow window;
    Delivered shared;
    const auto capture = devices->openShare(window.id(), 1920, 1080, 15, shared.sink(), shared.stop());
    ASSERT_TRUE(eventually([&] { return shared.count() >= 1; }));
    // The capture is still open here, so the end of its window has to reach the Stopped callback.
    window.close();
    EXPECT_TRUE(eventually([&] { return shared.stopped.load(); }));
}

TEST(Devices, RefusesWhatCannotBeOpened) {
    const auto devices = platformDevices();
    Delivered nothing;
    // In turn: an index beyond the screens, a handle that belongs to no window, a prefix that is
    // neither screen nor window, and a prefix without its number.
    for (const char* id : {"screen:99", "window:1", "camera:0", "screen:"}) {
        EXPECT_THROW(devices->openShare(id, 640, 360, 15, nothing.sink(), nothing.stop()), DeviceError) << id;
    }
    // Wine has no camera.
    EXPECT_THROW(devices->openCamera(1280, 720, 30, nothing.sink(), nothing.stop()), DeviceError);
}

// Wine's sound driver speaks to the script's PulseAudio, whose one output plays into nothing and whose one
// input hears a 440 Hz tone.
TEST(Devices, ListsTheSoundDevicesWithTheirDefaults) {
    const auto devices = platformDevices();
    for (const auto& list : {devices->outputs(), devices->microphones()}) {
        ASSERT_FALSE(list.empty());
        // Both a list without a default and one with several fail here.
        EXPECT_EQ(std::ranges::count(list, true, &SoundDevice::isDefault), 1);
        for (const SoundDevice& device : list) EXPECT_FALSE(device.id.empty() || device.label.empty());
    }
}

TEST(Devices, RecordsTheMicrophoneInFramesOf10Ms) {
    std::mutex mutex;
    int frames = 0, loudFrames = 0, crossings = 0;
    std::int16_t last = 0;
    const auto capture = platformDevices()->openMicrophone(
        "",
        [&](std::span<const std::int16_t> samples) {
            const std::scoped_lock lock(mutex);
            EXPECT_EQ(samples.size(), std::size_t(kFrameSamples));
            ++frames;
            double power = 0;
            int rising = 0;
            for (const std::int16_t sample : samples) {
                power += double(sample) * sample;
                // Counts the steps from negative to non-negative, of which a pure tone has one per
                // period. `last` lives outside the callback, so a crossing between two frames is
                // counted too.
                rising += last < 0 && sample >= 0;
                last = sample;
            }
            // Frames with a root mean square below 1000 are left out, so silence before the tone
            // does not lower the measured pitch.
            if (std::sqrt(power / double(samples.size())) < 1000) return;
            ++loudFrames;
            crossings += rising;
        },
        [](const std::string& error) { ADD_FAILURE() << error; });
    ASSERT_TRUE(eventually([&] {
        const std::scoped_lock lock(mutex);
        return loudFrames >= 50;
    }));
    // Declared after `capture` and so released before it is destroyed, which keeps a callback that
    // waits for the mutex from being stuck while the capture ends.
    const std::scoped_lock lock(mutex);
    // For example, 220 crossings in 50 loud frames give 220 × 100 / 50 = 440.
    EXPECT_NEAR(crossings * 100.0 / loudFrames, 440, 20);  // crossings per 10 ms, in Hz
}

TEST(Devices, PlaysOnTheChosenOutputAndRefusesAnUnknownOne) {
    const auto devices = platformDevices();
    const auto outputs = devices->outputs();
    ASSERT_FALSE(outputs.empty());
    const auto playback = devices->openPlayback(outputs.front().id);
    const std::vector<std::int16_t> frame(kFrameSamples, 1000);
    // Half a second of sound written at once, without waiting for any of it to play.
    for (int i = 0; i < 50; ++i) playback->write(frame);  // more than it queues: the oldest go
    EXPECT_THROW(devices->openPlayback("{0.0.0.00000000}.{unplugged}"), DeviceError);
}

}  // namespace
}  // namespace ostrel::test
