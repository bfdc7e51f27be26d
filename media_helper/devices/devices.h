#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace ostrel::media::devices {

// What the helper needs of the machine: the microphone, the loudspeakers, the camera, and the screens and
// windows that can be shared. One implementation per platform stands behind this header (devices_linux.cpp,
// devices_windows.cpp); the engine knows only this.
//
// Sound is 48 kHz, mono, 16-bit; the microphone captures in frames of 10 ms (480 samples), playback takes
// any whole number of them. Pictures are RGBA, 8 bits a channel,
// rows without padding.

inline constexpr int kSampleRate = 48000;
inline constexpr int kFrameSamples = kSampleRate / 100;
/// The size that thumbnails fit in, keeping their aspect ratio.
inline constexpr int kThumbnailWidth = 320;
inline constexpr int kThumbnailHeight = 180;

/// Why a device could not be opened or listed, in words for the user's console.
class DeviceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// An RGBA picture that owns its pixels.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  ///< width × height × 4 bytes.

    bool empty() const { return width <= 0 || height <= 0; }
};

/// A picture in someone else's memory, valid only during the call that hands it over.
struct PictureView {
    int width = 0;
    int height = 0;
    std::span<const std::uint8_t> rgba;  ///< width × height × 4 bytes.
};

/// Receives 10 ms of captured sound, on the capture's own thread.
using SoundSink = std::function<void(std::span<const std::int16_t> samples)>;
/// Receives each captured picture, on the capture's own thread.
using PictureSink = std::function<void(const PictureView& picture)>;
/// Told once, on the capture's thread, when a running capture stops by itself (device unplugged, window
/// closed, server gone); nothing is captured after it.
using Stopped = std::function<void(const std::string& error)>;

/// A sound device as the platform lists it.
struct SoundDevice {
    std::string id;     ///< Stable while the device is plugged in; what `open…` takes.
    std::string label;  ///< The name that the user knows it by; may be empty.
    bool isDefault = false;
};

/// A capture that runs while this object lives; destroying it stops the capture and waits until no sink
/// call is running any more.
class Capture {
public:
    virtual ~Capture() = default;
    /// The size that its pictures come in, as far as known when it opened; 0 × 0 for sound.
    virtual std::pair<int, int> size() const { return {0, 0}; }
};

/// Plays the sound of one remote participant on an output device. Sound written faster than it plays is
/// dropped from the oldest, so that the delay stays below about 100 ms; gaps play as silence.
class Playback {
public:
    virtual ~Playback() = default;
    /// Any thread. A frame of a multiple of 10 ms.
    virtual void write(std::span<const std::int16_t> samples) = 0;
};

/// What can be shared: a whole screen, or one window.
///
/// Ids are "screen:N" with N the screen's index in the platform's order (0 the first), and "window:H" with H
/// the window's handle in decimal (the X window id on Linux, the HWND on Windows). Remote control resolves
/// the same ids to the area that input goes to.
struct ShareSource {
    enum class Kind { screen, window };

    std::string id;
    std::string name;  ///< The screen's name, or the window's title.
    Kind kind = Kind::screen;
    /// Where it lies on the desktop, in physical pixels, as last listed.
    int x = 0, y = 0, width = 0, height = 0;
    /// Fitted into 320 × 180; empty when none was asked for or none could be taken.
    Picture thumbnail;
};

/// Parses "screen:N" / "window:H"; nothing for anything else.
struct SourceId {
    ShareSource::Kind kind = ShareSource::Kind::screen;
    std::uint64_t number = 0;  ///< Index or handle.
};
std::optional<SourceId> parseSourceId(const std::string& id);
std::string sourceIdOf(ShareSource::Kind kind, std::uint64_t number);

/// The platform's devices. Every member may be called from any thread; listing may take a few tens of
/// milliseconds (thumbnails), so the engine calls it off its room's thread.
class Devices {
public:
    virtual ~Devices() = default;

    virtual std::vector<SoundDevice> microphones() = 0;
    virtual std::vector<SoundDevice> outputs() = 0;

    /// Whether the microphone carries a voice, which the audio processing suits; a test tone is none.
    virtual bool microphoneCarriesVoice() const { return true; }
    /// Captures the microphone `id` (empty: the default one). Throws `DeviceError`.
    virtual std::unique_ptr<Capture> openMicrophone(const std::string& id, SoundSink sink,
                                                    Stopped stopped) = 0;
    /// Opens a playback stream on output `id` (empty: the default one). Throws `DeviceError`.
    virtual std::unique_ptr<Playback> openPlayback(const std::string& id) = 0;

    /// Captures the camera, at most `width` × `height` and `fps`. Throws `DeviceError`, also when there is
    /// no camera.
    virtual std::unique_ptr<Capture> openCamera(int width, int height, int fps, PictureSink sink,
                                                Stopped stopped) = 0;

    /// The screens or the windows that can be shared now, in the platform's order (windows from the top
    /// of the stack down), with thumbnails when asked. Windows of no size, hidden ones and those without a
    /// title are left out. Throws `DeviceError` when the desktop cannot be reached.
    virtual std::vector<ShareSource> shareSources(ShareSource::Kind kind, bool thumbnails) = 0;
    /// Captures source `id` at `fps`, scaled down to fit `maxWidth` × `maxHeight`. `stopped` is told when a
    /// window closes or a screen goes. Throws `DeviceError` for an unknown id.
    virtual std::unique_ptr<Capture> openShare(const std::string& id, int maxWidth, int maxHeight, int fps,
                                               PictureSink sink, Stopped stopped) = 0;
};

/// This platform's devices. Never null; what cannot be reached throws when used.
std::unique_ptr<Devices> platformDevices();

/// Scales `source` into a picture that fits `width` × `height` (keeping the aspect ratio, never larger than
/// the source), by averaging: for thumbnails and shares that are larger than asked.
Picture fitInto(const PictureView& source, int width, int height);

}  // namespace ostrel::media::devices
