#include "engine/event_writer.h"

#include <boost/json/serialize.hpp>

namespace ostrel::media {
namespace {

namespace json = boost::json;

std::string textOf(const json::object& line, const char* name) {
    const auto* value = line.if_contains(name);
    return value && value->is_string() ? std::string(value->as_string()) : std::string();
}

}  // namespace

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

void EventWriter::write(const json::object& line) {
    std::string text = json::serialize(line) + '\n';
    const std::scoped_lock lock(_mutex);
    if (textOf(line, "event") != "videoFrame") {
        sendPictures();
        _sink(text);
        return;
    }
    _pictures[{textOf(line, "identity"), textOf(line, "kind")}] = std::move(text);
    if (_due) return;
    _due = std::chrono::steady_clock::now() + _pictureDelay;
    _wake.notify_one();
}

void EventWriter::run() {
    std::unique_lock lock(_mutex);
    while (true) {
        _wake.wait(lock, [this] { return _stopped || _due; });
        if (_stopped) return;
        const auto due = *_due;
        if (_wake.wait_until(lock, due, [this] { return _stopped; })) return;
        // What waited may have gone out meanwhile with another line, and newer news may wait for later.
        if (_due && *_due <= std::chrono::steady_clock::now()) sendPictures();
    }
}

void EventWriter::sendPictures() {
    _due.reset();
    if (_pictures.empty()) return;
    std::string lines;
    for (const auto& [video, line] : _pictures) lines += line;
    _pictures.clear();
    _sink(lines);
}

}  // namespace ostrel::media
