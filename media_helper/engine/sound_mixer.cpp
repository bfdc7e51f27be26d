/*
 * Queues samples by stream and adds the queues up into frames of a fixed size. Each call of `add`
 * drains every frame that has become ready, so it may return none or several.
 */
#include "engine/sound_mixer.h"

#include <algorithm>
#include <functional>
#include <limits>

namespace ostrel::media {

std::vector<std::vector<std::int16_t>> SoundMixer::add(std::uint64_t stream,
                                                       std::span<const std::int16_t> samples) {
    auto& waiting = _waiting[stream];
    waiting.insert(waiting.end(), samples.begin(), samples.end());
    std::vector<std::vector<std::int16_t>> mixed;
    while (ready()) mixed.push_back(mixOne());
    return mixed;
}

// Mixes nothing itself: frames that only this stream held back come out at the next `add`.
void SoundMixer::remove(std::uint64_t stream) {
    _waiting.erase(stream);
}

bool SoundMixer::ready() const {
    // `all_of` is true of an empty map, which would make a mixer without streams ready.
    if (_waiting.empty()) return false;
    const auto full = [this](const auto& entry) { return entry.second.size() >= _frameSamples; };
    const auto behind = [this](const auto& entry) {
        return entry.second.size() > kMostWaiting * _frameSamples;
    };
    return std::ranges::all_of(_waiting, full) || std::ranges::any_of(_waiting, behind);
}

std::vector<std::int16_t> SoundMixer::mixOne() {
    // Summed in 32 bits and limited only at the end: 30000 + 30000 becomes 32767 instead of
    // wrapping to a negative sample.
    std::vector<std::int32_t> sum(_frameSamples);
    for (auto& [stream, samples] : _waiting) {
        const auto taken = std::min(_frameSamples, samples.size());
        const auto end = samples.begin() + std::ptrdiff_t(taken);
        std::transform(samples.begin(), end, sum.begin(), sum.begin(), std::plus<>());
        samples.erase(samples.begin(), end);
    }
    std::vector<std::int16_t> mix(_frameSamples);
    static constexpr std::int32_t kLowest = std::numeric_limits<std::int16_t>::min();
    static constexpr std::int32_t kHighest = std::numeric_limits<std::int16_t>::max();
    std::ranges::transform(sum, mix.begin(), [](std::int32_t value) {
        return std::int16_t(std::clamp(value, kLowest, kHighest));
    });
    return mix;
}

}  // namespace ostrel::media
