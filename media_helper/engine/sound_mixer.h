#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <span>
#include <vector>

namespace ostrel::media {

/// Mixes the sound of every remote participant into one stream of frames of one size, so that a call plays
/// on one output stream however many speak. Each participant's sound waits in a queue of its own, in whatever
/// lengths it comes (a library that does not take the frame length asked for hands over 10 ms at a time); a
/// frame of the mix takes a frame's worth from each queue once every queue holds that much, or as soon as one
/// queue holds more than `kMostWaiting` frames, with silence for what the others lack: a participant whose
/// sound is late then holds the others back by at most that much.
class SoundMixer {
public:
    /// How many frames one participant may be ahead before the mix goes on without the others: 40 ms of the
    /// call's 20 ms frames.
    static constexpr std::size_t kMostWaiting = 2;

    explicit SoundMixer(std::size_t frameSamples) : _frameSamples(frameSamples) {}

    /// Adds sound of `stream`; returns the frames of the mix that it completes, oldest first.
    std::vector<std::vector<std::int16_t>> add(std::uint64_t stream, std::span<const std::int16_t> samples);
    /// Forgets `stream` and what of it waits.
    void remove(std::uint64_t stream);

private:
    bool ready() const;
    std::vector<std::int16_t> mixOne();

    std::size_t _frameSamples;
    std::map<std::uint64_t, std::deque<std::int16_t>> _waiting;
};

}  // namespace ostrel::media
