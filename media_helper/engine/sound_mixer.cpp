#include "engine/sound_mixer.h"

#include <algorithm>
#include <limits>

namespace ostrel::media {

std::vector<std::vector<std::int16_t>> SoundMixer::add(std::uint64_t stream,
                                                       std::span<const std::int16_t> samples) {
    std::vector<std::vector<std::int16_t>> mixed;
    if (samples.size() != _frameSamples) return mixed;
    _waiting[stream].emplace_back(samples.begin(), samples.end());
    while (ready()) mixed.push_back(mixOne());
    return mixed;
}

void SoundMixer::remove(std::uint64_t stream) {
    _waiting.erase(stream);
}

bool SoundMixer::ready() const {
    if (_waiting.empty()) return false;
    const auto full = [](const auto& entry) { return !entry.second.empty(); };
    const auto behind = [](const auto& entry) { return entry.second.size() > kMostWaiting; };
    return std::ranges::all_of(_waiting, full) || std::ranges::any_of(_waiting, behind);
}

std::vector<std::int16_t> SoundMixer::mixOne() {
    std::vector<std::int32_t> sum(_frameSamples);
    for (auto& [stream, frames] : _waiting) {
        if (frames.empty()) continue;
        const auto& frame = frames.front();
        for (std::size_t i = 0; i < _frameSamples; ++i) sum[i] += frame[i];
        frames.pop_front();
    }
    std::vector<std::int16_t> mix(_frameSamples);
    constexpr std::int32_t kLowest = std::numeric_limits<std::int16_t>::min();
    constexpr std::int32_t kHighest = std::numeric_limits<std::int16_t>::max();
    for (std::size_t i = 0; i < _frameSamples; ++i)
        mix[i] = std::int16_t(std::clamp(sum[i], kLowest, kHighest));
    return mix;
}

}  // namespace ostrel::media
