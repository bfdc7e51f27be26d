#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace ostrel::media {

using Colour = std::array<std::uint8_t, 3>;

/// What the test microphone and camera send: a steady tone, and vertical colour bars.
struct TestSources {
    int toneHz = 440;
    /// When set, the tone sounds only in bursts of 30 ms that begin at each multiple of this many
    /// milliseconds of the monotonic clock, which every process of the machine shares: a receiver tells
    /// the delay of each burst from the time it hears it.
    int clickEveryMs = 0;
    /// Left to right; each bar is equally wide.
    std::vector<Colour> bars;
};

/// The eight bars of a test chart, left to right: white, yellow, cyan, green, magenta, red, blue, black.
std::vector<Colour> standardBars();

/// One 10 ms frame of the tone at 48 kHz, mono, continuing from sample `offset`.
std::vector<std::int16_t> toneFrame(int hz, std::int64_t offset);

/// An RGBA picture of the bars.
std::vector<std::uint8_t> barsPicture(const std::vector<Colour>& bars, int width, int height);

inline constexpr int kSampleRate = 48000;
inline constexpr int kSamplesPerFrame = kSampleRate / 100;
inline constexpr int kCameraWidth = 320;
inline constexpr int kCameraHeight = 180;

}  // namespace ostrel::media
