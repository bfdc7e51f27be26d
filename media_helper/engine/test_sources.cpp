/*
 * Computes test sound and pictures purely from the arguments, keeping no state between calls.
 */
#include "engine/test_sources.h"

#include <cmath>
#include <numbers>

namespace ostrel::media {

std::vector<Colour> standardBars() {
    return {{235, 235, 235}, {235, 235, 16}, {16, 235, 235}, {16, 235, 16},
            {235, 16, 235},  {235, 16, 16},  {16, 16, 235},  {16, 16, 16}};
}

std::vector<std::int16_t> toneFrame(int hz, std::int64_t offset) {
    constexpr double kAmplitude = 8000;
    std::vector<std::int16_t> samples(kSamplesPerFrame);
    for (int i = 0; i < kSamplesPerFrame; ++i) {
        // Time counts from sample 0 of the tone, not of the frame, so a caller that advances
        // `offset` by `kSamplesPerFrame` gets a wave without jumps.
        const double t = double(offset + i) / kSampleRate;
        samples[i] = static_cast<std::int16_t>(kAmplitude * std::sin(2 * std::numbers::pi * hz * t));
    }
    return samples;
}

std::vector<std::uint8_t> barsPicture(const std::vector<Colour>& bars, int width, int height) {
    std::vector<std::uint8_t> pixels(std::size_t(width) * height * 4);
    // Without bars the picture stays all zero, transparent too, and the index below is never taken
    // from an empty list.
    if (bars.empty()) return pixels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // With 8 bars at width 320, x = 39 gives 312 / 320 = 0 and x = 40 gives bar 1.
            const auto& colour = bars[std::size_t(x) * bars.size() / width];
            auto* pixel = &pixels[(std::size_t(y) * width + x) * 4];
            pixel[0] = colour[0];
            pixel[1] = colour[1];
            pixel[2] = colour[2];
            pixel[3] = 255;
        }
    }
    return pixels;
}

}  // namespace ostrel::media
