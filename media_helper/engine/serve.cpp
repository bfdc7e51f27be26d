/*
 * Runs the helper from start to end: commands come in as frames on standard input, and answers and
 * events go out on standard output. The input thread parses commands and posts them; the thread
 * that calls `serve` runs them on the queue where the room lives; a third thread asks the machine
 * for its devices. Library events pass through the room's queue too, so that the room is used from
 * one thread. When the input ends, the queue stops, the room is left, and the other threads are
 * joined.
 */
#include "engine/serve.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <functional>
#include <iostream>
#include <mutex>
#include <set>
#include <thread>

#include "engine/event_writer.h"
#include "engine/frame_reader.h"
#include "engine/media_room.h"
#include "engine/png.h"
#include "helper_frames.h"

namespace ostrel::media {
namespace {

using namespace std::chrono_literals;
using protocol::Command;

/// Once its input has ended, the helper ends within this time, also when the library hangs while leaving.
constexpr auto kEndLimit = 3s;

/// A thread and the work handed to it, run in order.
class WorkQueue {
public:
    // May be called from any thread, also from work that is running on this queue.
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
                // The lock is free while the work runs, so that the work itself and other threads
                // can post meanwhile; posting under it would deadlock.
                lock.unlock();
                work();
                lock.lock();
            }
        }
    }

    // Stopping is itself a piece of work: what was posted before it still runs, and what comes
    // after it is dropped. With A, stop and B posted in that order, A runs and B does not. The
    // flag is thus set on the thread that runs the queue, which is also the one that reads it.
    void stop() {
        post([this] { _stopped = true; });
    }

private:
    std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<std::function<void()>> _work;
    bool _stopped = false;
};

// The one writer is made on first use and shared by the room's thread, the lister and the input
// thread. Each write is flushed, since the application would otherwise wait for an answer still
// sitting in the buffer.
void send(const protocol::FromHelper& message) {
    static EventWriter writer([](const std::string& frames) {
        std::cout.write(frames.data(), std::streamsize(frames.size()));
        std::cout.flush();
    });
    writer.write(message);
}

void sendEvent(protocol::Event event) {
    protocol::FromHelper message;
    *message.mutable_event() = std::move(event);
    send(message);
}

void sendFailure(const std::string& error) {
    protocol::Event event;
    event.mutable_failed()->set_error(error);
    sendEvent(std::move(event));
}

/// Answers one command, once.
class Reply {
public:
    // It holds no more than the command's id, so copies can travel into work for another thread or
    // serve as the `Done` of a room's method.
    explicit Reply(std::uint64_t id) : _id(id) {}

    /// Success without a result, or the error.
    void operator()(const std::string& error = {}) const {
        protocol::Answer answer;
        answer.set_error(error);
        with(std::move(answer));
    }
    void with(protocol::Answer answer) const {
        answer.set_id(_id);
        protocol::FromHelper message;
        *message.mutable_answer() = std::move(answer);
        send(message);
    }

private:
    std::uint64_t _id;
};

/// What asks the machine, which may take a while: off the room's thread, so that media goes on meanwhile.
struct Machine {
    devices::Devices& devices;
    WorkQueue& lister;
    WorkQueue& room;
};

/// Answers the commands that only ask the machine; false for any other.
bool askMachine(const Machine& machine, MediaRoom& room, const Command& command, const Reply& reply) {
    switch (command.command_case()) {
        case Command::kListAudioOutputs:
            // The work refers to the devices without owning them; `serve` joins the lister before
            // it returns, so they are still there when it runs.
            machine.lister.post([&devices = machine.devices, reply] {
                protocol::Answer answer;
                try {
                    for (const auto& output : devices.outputs()) {
                        auto& entry = *answer.mutable_audio_outputs()->add_outputs();
                        entry.set_id(output.id);
                        entry.set_label(output.label);
                        entry.set_is_default(output.isDefault);
                    }
                } catch (const devices::DeviceError& error) {
                    // Entries gathered before the error are discarded: the answer carries either a
                    // list or an error.
                    return reply(error.what());
                }
                answer.mutable_audio_outputs();  // also when there are none
                reply.with(std::move(answer));
            });
            return true;
        case Command::kSelectAudioOutput:
            // The outputs are listed on the lister's thread, but the switch is posted back to the
            // room's, since the room may be used only there. The answer does not wait for the
            // switch.
            machine.lister.post([machine, &room, id = command.select_audio_output().id(), reply] {
                try {
                    const auto outputs = machine.devices.outputs();
                    if (std::ranges::any_of(outputs, [&](const auto& output) { return output.id == id; }))
                        machine.room.post([&room, id] { room.setOutput(id); });
                } catch (const devices::DeviceError&) {
                    // No list, no such device: nothing changes.
                }
                reply();
            });
            return true;
        case Command::kListCaptureSources: {
            // Any kind other than windows is taken as screens.
            const auto kind = command.list_capture_sources().kind() == protocol::CAPTURE_WINDOWS
                                  ? devices::ShareSource::Kind::window
                                  : devices::ShareSource::Kind::screen;
            machine.lister.post([&devices = machine.devices, kind, reply] {
                protocol::Answer answer;
                // Taken before the loop, so that the answer holds a list of sources even when
                // there are none.
                auto& sources = *answer.mutable_capture_sources();
                try {
                    for (const auto& source : devices.shareSources(kind, true)) {
                        auto& entry = *sources.add_sources();
                        entry.set_id(source.id);
                        entry.set_name(source.name);
                        entry.set_kind(source.kind == devices::ShareSource::Kind::window
                                           ? protocol::CAPTURE_WINDOWS
                                           : protocol::CAPTURE_SCREENS);
                        // A source without a usable thumbnail gets an empty string here and stays
                        // in the list.
                        entry.set_thumbnail(pngOf(source.thumbnail));
                    }
                } catch (const devices::DeviceError& error) {
                    return reply(error.what());
                }
                reply.with(std::move(answer));
            });
            return true;
        }
        // The caller then hands the command to `carryOut`, so each command is answered by just one
        // of the two.
        default: return false;
    }
}

// Any kind other than a screen counts as a camera, and a video named twice is kept once. An empty
// list gives an empty set, which tells the room that no video is shown.
std::set<VideoId> videosOf(const protocol::ShowVideos& show) {
    std::set<VideoId> shown;
    for (const auto& video : show.videos())
        shown.insert({video.identity(), video.kind() == protocol::VIDEO_SCREEN});
    return shown;
}

/// Carries out one command; the answer goes to `reply`, at once or later.
void carryOut(MediaRoom& room, const Command& command, const Reply& reply) {
    switch (command.command_case()) {
        case Command::kConnect: {
            const auto& connect = command.connect();
            // The reply goes along as the room's `Done`, so the command is answered when the
            // joining has succeeded or failed, not when this call returns.
            room.join({.url = connect.url(),
                       .token = connect.token(),
                       .encrypted = connect.encrypted(),
                       .micOn = connect.mic_on(),
                       .cameraOn = connect.camera_on(),
                       .noiseSuppression = connect.noise_suppression(),
                       .echoCancellation = connect.echo_cancellation()},
                      reply);
            return;
        }
        case Command::kSetKey: {
            const auto& key = command.set_key();
            // Checked before the index is converted for the room: 255 passes, while 256 is
            // answered with an error and leaves the keys as they were.
            if (key.key().empty() || key.index() > 255)
                return reply("a key needs bytes and an index of 0..255");
            room.setKey(key.identity(), int(key.index()), key.key());
            return reply();
        }
        // For the microphone, the camera and the screen share the room answers, once it knows how
        // the device and the publishing went.
        case Command::kSetMicrophone: return room.setMicrophone(command.set_microphone().on(), reply);
        case Command::kSetCamera: return room.setCamera(command.set_camera().on(), reply);
        case Command::kSetScreenShare:
            return room.setScreenShare(command.set_screen_share().on(), command.set_screen_share().source(),
                                       reply);
        case Command::kShowVideos: room.showVideos(videosOf(command.show_videos())); return reply();
        case Command::kSetDeafened: room.setDeafened(command.set_deafened().deafened()); return reply();
        case Command::kSendData: {
            const auto& data = command.send_data();
            room.sendData(data.bytes(), {data.destinations().begin(), data.destinations().end()},
                          data.topic());
            return reply();
        }
        case Command::kGetReception: {
            protocol::Answer answer;
            *answer.mutable_reception() = room.reception();
            return reply.with(std::move(answer));
        }
        case Command::kDisconnect: room.leave(); return reply();
        default: return reply("unknown command");
    }
}

/// Ends the process once `kEndLimit` has passed, whatever still runs.
void endWithin() {
    // Detached, so that nothing waits for it: if `serve` returns and the process ends sooner, the
    // timer ends with it. `_Exit` runs no destructors or exit handlers, so a thread that hangs
    // cannot hold it up.
    std::thread([] {
        std::this_thread::sleep_for(kEndLimit);
        std::_Exit(EXIT_FAILURE);
    }).detach();
}

}  // namespace

int serve(const std::filesystem::path& libraryPath, std::unique_ptr<devices::Devices> devices,
          bool sharesPictures) {
    // Comes first, before anything is read from or written to the streams.
    useBinaryStandardStreams();
    WorkQueue queue;
    // The library can report events before the room exists; while this is null they are dropped.
    // It needs no lock, since it is set on this thread and read by work that `queue.run()` runs on
    // this same thread.
    MediaRoom* current = nullptr;
    std::string error;
    auto library = RtcLibrary::open(
        libraryPath,
        [&queue, &current](proto::FfiEvent event) {
            // Shared, so that copying the posted work does not copy the whole event.
            auto shared = std::make_shared<proto::FfiEvent>(std::move(event));
            queue.post([&current, shared] {
                if (current) current->handle(*shared);
            });
        },
        error);
    if (!library) {
        sendFailure("the media library did not load: " + error);
        return 1;
    }
    MediaRoom room(
        *library, sendEvent, [&queue](std::function<void()> work) { queue.post(std::move(work)); }, *devices,
        sharesPictures);
    current = &room;
    WorkQueue lister;
    std::thread listing([&lister] { lister.run(); });
    const Machine machine{*devices, lister, queue};
    bool refused = false;
    std::thread input([&queue, &room, &machine, &refused] {
        const auto refusal =
            readFrames(std::cin, protocol::kLongestCommand, [&](const std::string& frame) -> std::string {
                auto command = std::make_shared<Command>();
                // Which command it was is lost, and its answer with it: the application would wait for ever.
                if (!command->ParseFromString(frame)) return "a command did not read as one";
                // The command is kept alive by the work itself, since the input thread goes on to
                // the next frame at once.
                queue.post([&machine, &room, command] {
                    const Reply reply(command->id());
                    if (!askMachine(machine, room, *command, reply)) carryOut(room, *command, reply);
                });
                return {};
            });
        if (refusal) sendFailure(*refusal);
        // Written before this thread ends and read only after it is joined, so a plain bool is
        // enough.
        refused = refusal.has_value();
        // The time starts before the queue is told to stop, so it covers the commands still
        // queued, the leaving and the joins.
        endWithin();
        queue.stop();
    });
    queue.run();
    // The queue has ended, so this thread still has the room to itself. Commands that wait for an
    // outcome get their error here.
    room.leave();
    current = nullptr;
    // Questions already posted to the lister are still answered. Its work refers to the room and
    // the devices, so it is joined while both exist.
    lister.stop();
    listing.join();
    input.join();
    library.reset();
    // A refused input ends with 1, an input that simply ended with 0.
    return refused ? 1 : 0;
}

}  // namespace ostrel::media
