#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <span>
#include <vector>

namespace ostrel::media {

/// Mixes the sound of every remote participant into one stream of frames of one size, so that a call plays
/// on one output stream however many speak. Each participant's frames wait in a queue of their own; a frame
/// of the mix takes one frame from each queue once every queue holds one, or as soon as one queue holds more
/// than `kMostWaiting`, with silence for the queues that are empty: a participant whose frames are late then
/// holds the others back by at most that much.
class SoundMixer {
public:
    /// How many frames one participant may be ahead before the mix goes on without the others: 40 ms of the
    /// call's 20 ms frames.
    static constexpr std::size_t kMostWaiting = 2;

    explicit SoundMixer(std::size_t frameSamples) : _frameSamples(frameSamples) {}

    /// Adds one frame of `stream`; returns the frames of the mix that it completes, oldest first. A frame
    /// of the wrong size is dropped.
    std::vector<std::vector<std::int16_t>> add(std::uint64_t stream, std::span<const std::int16_t> samples);
    /// Forgets `stream` and what of it waits.
    void remove(std::uint64_t stream);

private:
    bool ready() const;
    std::vector<std::int16_t> mixOne();

    std::size_t _frameSamples;
    std::map<std::uint64_t, std::deque<std::vector<std::int16_t>>> _waiting;
};

}  // namespace ostrel::media
