#include "engine/serve.h"

#include <boost/json.hpp>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <iostream>
#include <mutex>
#include <set>
#include <thread>

#include "engine/base64.h"
#include "engine/event_writer.h"
#include "engine/media_room.h"

namespace ostrel::media {
namespace {

namespace json = boost::json;
using namespace std::chrono_literals;

/// A thread and the work handed to it, run in order.
class WorkQueue {
public:
    void post(std::function<void()> work) {
        {
            const std::scoped_lock lock(_mutex);
            _work.push_back(std::move(work));
        }
        _wake.notify_one();
    }

    /// Runs what is posted until `stop`.
    void run() {
        std::unique_lock lock(_mutex);
        while (!_stopped) {
            _wake.wait(lock, [&] { return !_work.empty() || _stopped; });
            while (!_work.empty() && !_stopped) {
                auto work = std::move(_work.front());
                _work.pop_front();
                lock.unlock();
                work();
                lock.lock();
            }
        }
    }

    void stop() {
        post([this] { _stopped = true; });
    }

private:
    std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<std::function<void()>> _work;
    bool _stopped = false;
};

void writeLine(const json::object& line) {
    static EventWriter writer([](const std::string& lines) { std::cout << lines << std::flush; });
    writer.write(line);
}

bool flag(const json::object& arguments, const char* name, bool fallback) {
    const auto* value = arguments.if_contains(name);
    return value && value->is_bool() ? value->as_bool() : fallback;
}

std::string text(const json::object& arguments, const char* name) {
    const auto* value = arguments.if_contains(name);
    return value && value->is_string() ? std::string(value->as_string()) : std::string();
}

using Reply = std::function<void(json::object result, std::string error)>;

json::object pictureJson(const devices::Picture& picture) {
    return {{"width", picture.width},
            {"height", picture.height},
            {"rgba", toBase64(std::string(picture.rgba.begin(), picture.rgba.end()))}};
}

/// What asks the machine, which may take a while: off the room's thread, so that media goes on meanwhile.
struct Machine {
    devices::Devices& devices;
    WorkQueue& lister;
    WorkQueue& room;
};

/// Answers the commands that only ask the machine; false for any other.
bool askMachine(const Machine& machine, MediaRoom& room, const std::string& command,
                const json::object& arguments, const Reply& reply) {
    if (command == "audioOutputs") {
        machine.lister.post([&devices = machine.devices, reply] {
            try {
                json::array outputs;
                for (const auto& output : devices.outputs()) {
                    outputs.push_back(
                        {{"id", output.id}, {"label", output.label}, {"default", output.isDefault}});
                }
                reply({{"outputs", std::move(outputs)}}, {});
            } catch (const devices::DeviceError& error) {
                reply({}, error.what());
            }
        });
        return true;
    }
    if (command == "selectAudioOutput") {
        const auto id = text(arguments, "id");
        machine.lister.post([machine, &room, id, reply] {
            try {
                const auto outputs = machine.devices.outputs();
                if (std::ranges::any_of(outputs, [&](const auto& output) { return output.id == id; }))
                    machine.room.post([&room, id] { room.setOutput(id); });
            } catch (const devices::DeviceError&) {
                // No list, no such device: nothing changes.
            }
            reply({}, {});
        });
        return true;
    }
    if (command == "captureSources") {
        const auto kind = text(arguments, "kind") == "window" ? devices::ShareSource::Kind::window
                                                              : devices::ShareSource::Kind::screen;
        machine.lister.post([&devices = machine.devices, kind, reply] {
            try {
                json::array sources;
                for (const auto& source : devices.shareSources(kind, true)) {
                    json::object entry{
                        {"id", source.id},
                        {"name", source.name},
                        {"kind", source.kind == devices::ShareSource::Kind::window ? "window" : "screen"}};
                    if (!source.thumbnail.empty()) entry["thumbnail"] = pictureJson(source.thumbnail);
                    sources.push_back(std::move(entry));
                }
                reply({{"sources", std::move(sources)}}, {});
            } catch (const devices::DeviceError& error) {
                reply({}, error.what());
            }
        });
        return true;
    }
    return false;
}

/// Carries out one command; the answer goes to `reply`, at once or later.
void carryOut(MediaRoom& room, const std::string& command, const json::object& arguments,
              const Reply& reply) {
    if (command == "connect") {
        JoinOptions options{.url = text(arguments, "url"),
                            .token = text(arguments, "token"),
                            .encrypted = flag(arguments, "encrypted", true),
                            .micOn = flag(arguments, "micOn", true),
                            .cameraOn = flag(arguments, "cameraOn", false),
                            .noiseSuppression = flag(arguments, "noiseSuppression", true),
                            .echoCancellation = flag(arguments, "echoCancellation", true)};
        room.join(options, [reply](const std::string& error) { reply({}, error); });
        return;
    }
    if (command == "setKey") {
        const auto key = fromBase64(text(arguments, "key"));
        const auto* index = arguments.if_contains("index");
        if (!key || !index || !index->is_int64())
            return reply({}, "a key needs \"key\" in Base64 and \"index\"");
        room.setKey(text(arguments, "identity"), int(index->as_int64()), *key);
    } else if (command == "setMicrophone") {
        room.setMicrophone(flag(arguments, "on", true));
    } else if (command == "setCamera") {
        room.setCamera(flag(arguments, "on", true));
    } else if (command == "showVideos") {
        const auto* list = arguments.if_contains("videos");
        if (!list || !list->is_array()) return reply({}, "\"videos\" must be a list");
        std::set<VideoId> shown;
        for (const auto& entry : list->as_array()) {
            if (!entry.is_object()) return reply({}, "each of \"videos\" needs \"identity\" and \"kind\"");
            shown.insert({text(entry.as_object(), "identity"), text(entry.as_object(), "kind") == "screen"});
        }
        room.showVideos(std::move(shown));
    } else if (command == "setDeafened") {
        room.setDeafened(flag(arguments, "deafened", true));
    } else if (command == "setScreenShare") {
        return room.setScreenShare(flag(arguments, "on", true), text(arguments, "source"),
                                   [reply](const std::string& error) { reply({}, error); });
    } else if (command == "sendData") {
        const auto bytes = fromBase64(text(arguments, "bytes"));
        if (!bytes) return reply({}, "\"bytes\" must be Base64");
        std::vector<std::string> destinations;
        if (const auto* list = arguments.if_contains("destinations"); list && list->is_array()) {
            for (const auto& entry : list->as_array()) {
                if (entry.is_string()) destinations.emplace_back(entry.as_string());
            }
        }
        room.sendData(*bytes, destinations, text(arguments, "topic"));
    } else if (command == "reception") {
        return reply(room.reception(), {});
    } else if (command == "disconnect") {
        room.leave();
    } else {
        return reply({}, "unknown command: " + command);
    }
    reply({}, {});
}

void answer(const json::value& id, json::object result, const std::string& error) {
    if (error.empty()) {
        writeLine({{"id", id}, {"result", std::move(result)}});
    } else {
        writeLine({{"id", id}, {"error", error}});
    }
}

void receive(const Machine& machine, MediaRoom& room, const std::string& line) {
    json::value id;
    try {
        auto message = json::parse(line).as_object();
        id = message["id"];
        const auto command = std::string(message.at("command").as_string());
        const auto* arguments = message.if_contains("arguments");
        const json::object none;
        const auto& given = arguments && arguments->is_object() ? arguments->as_object() : none;
        const Reply reply = [id](json::object result, const std::string& error) {
            answer(id, std::move(result), error);
        };
        if (!askMachine(machine, room, command, given, reply)) carryOut(room, command, given, reply);
    } catch (const std::exception& error) {
        answer(id, {}, std::string("bad command: ") + error.what());
    }
}

}  // namespace

int serve(const std::filesystem::path& libraryPath, std::unique_ptr<devices::Devices> devices,
          bool sharesPictures) {
    useBinaryStandardStreams();
    WorkQueue queue;
    MediaRoom* current = nullptr;
    std::string error;
    auto library = RtcLibrary::open(
        libraryPath,
        [&queue, &current](proto::FfiEvent event) {
            auto shared = std::make_shared<proto::FfiEvent>(std::move(event));
            queue.post([&current, shared] {
                if (current) current->handle(*shared);
            });
        },
        error);
    if (!library) {
        writeLine({{"event", "failed"}, {"error", "the media library did not load: " + error}});
        return 1;
    }
    MediaRoom room(
        *library, writeLine, [&queue](std::function<void()> work) { queue.post(std::move(work)); }, *devices,
        sharesPictures);
    current = &room;
    WorkQueue lister;
    std::thread listing([&lister] { lister.run(); });
    const Machine machine{*devices, lister, queue};
    std::thread input([&queue, &room, &machine] {
        for (std::string line; std::getline(std::cin, line);) {
            if (!line.empty()) queue.post([&machine, &room, line] { receive(machine, room, line); });
        }
        queue.stop();
    });
    writeLine({{"event", "ready"}});
    queue.run();
    room.leave();
    current = nullptr;
    lister.stop();
    listing.join();
    input.join();
    library.reset();
    return 0;
}

}  // namespace ostrel::media
