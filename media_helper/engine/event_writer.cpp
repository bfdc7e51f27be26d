/*
 * Sends messages to the sink from `write`, except picture news, which waits in a map until `run`,
 * on the writer's own thread, finds it due. One mutex covers the map, the deadline and each call
 * of the sink, so a sink that called `write` would deadlock.
 */
#include "engine/event_writer.h"

#include "helper_frames.h"

namespace ostrel::media {

EventWriter::EventWriter(Sink sink, std::chrono::milliseconds pictureDelay)
    : _sink(std::move(sink)), _pictureDelay(pictureDelay), _thread([this] { run(); }) {}

EventWriter::~EventWriter() {
    {
        const std::scoped_lock lock(_mutex);
        _stopped = true;
    }
    _wake.notify_one();
    _thread.join();
    const std::scoped_lock lock(_mutex);
    sendPictures();
}

void EventWriter::write(const protocol::FromHelper& message) {
    std::string frame = protocol::frame(message.SerializeAsString());
    const std::scoped_lock lock(_mutex);
    if (!message.event().has_video_frame()) {
        sendPictures();
        _sink(frame);
        return;
    }
    const auto& video = message.event().video_frame().video();
    _pictures[{video.identity(), video.kind()}] = std::move(frame);
    // The first picture sets the time: with a 16 ms delay, news at 0 and 10 ms both go out at 16.
    if (_due) return;
    _due = std::chrono::steady_clock::now() + _pictureDelay;
    _wake.notify_one();
}

void EventWriter::run() {
    std::unique_lock lock(_mutex);
    while (true) {
        _wake.wait(lock, [this] { return _stopped || _due; });
        // What still waits is left to the destructor, which sends it after the join.
        if (_stopped) return;
        const auto due = *_due;
        if (_wake.wait_until(lock, due, [this] { return _stopped; })) return;
        // What waited may have gone out meanwhile with another message, and newer news may wait for later.
        if (_due && *_due <= std::chrono::steady_clock::now()) sendPictures();
    }
}

void EventWriter::sendPictures() {
    _due.reset();
    if (_pictures.empty()) return;
    std::string frames;
    for (const auto& [video, frame] : _pictures) frames += frame;
    _pictures.clear();
    _sink(frames);
}

}  // namespace ostrel::media
