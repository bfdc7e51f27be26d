#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "helper_protocol.pb.h"

namespace ostrel::media {

/// Writes the helper's messages, each a whole frame, from any thread. News of a new picture (`VideoFrame`)
/// waits for up to one display frame and then goes out together with the others of that frame, the newest of
/// each video only: every write wakes the application's UI thread, and a dozen videos would wake it hundreds
/// of times a second for pictures that it could not show any sooner. Any other message first sends what
/// waits, so that the order of each video's news holds.
class EventWriter {
public:
    /// Receives one or more whole frames.
    using Sink = std::function<void(const std::string& frames)>;

    static constexpr std::chrono::milliseconds kPictureDelay{16};

    explicit EventWriter(Sink sink, std::chrono::milliseconds pictureDelay = kPictureDelay);
    /// Sends what waits.
    ~EventWriter();
    EventWriter(const EventWriter&) = delete;
    EventWriter& operator=(const EventWriter&) = delete;

    void write(const protocol::FromHelper& message);

private:
    void run();
    /// With the lock held.
    void sendPictures();

    Sink _sink;
    std::chrono::milliseconds _pictureDelay;
    std::mutex _mutex;
    std::condition_variable _wake;
    /// The newest news of each video, by identity and kind, and when it goes out.
    std::map<std::pair<std::string, int>, std::string> _pictures;
    std::optional<std::chrono::steady_clock::time_point> _due;
    bool _stopped = false;
    std::thread _thread;
};

}  // namespace ostrel::media
