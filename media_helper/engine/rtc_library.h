#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "media.pb.h"

namespace ostrel::media {

namespace proto = livekit::proto;

/// The media library, loaded from its shared object, spoken to through its four C functions and its
/// protobuf messages. Only one can be open in a process, since the library reports events to one function
/// without any context.
class RtcLibrary {
public:
    /// Called on the library's own threads, with each event that it reports.
    using EventHandler = std::function<void(proto::FfiEvent)>;

    /// Loads the library at `path`; on failure returns null and says why in `error`.
    static std::unique_ptr<RtcLibrary> open(const std::filesystem::path& path, EventHandler onEvent,
                                            std::string& error);
    ~RtcLibrary();

    RtcLibrary(const RtcLibrary&) = delete;
    RtcLibrary& operator=(const RtcLibrary&) = delete;

    /// Sends one request and returns the library's immediate answer. Asynchronous requests answer with the
    /// id that their callback event will carry.
    proto::FfiResponse request(const proto::FfiRequest& request);
    /// Releases a handle that the library gave out.
    void release(std::uint64_t handle);

private:
    using RequestFunction = std::uint64_t (*)(const std::uint8_t*, std::size_t, const std::uint8_t**,
                                              std::size_t*);
    using ReleaseFunction = bool (*)(std::uint64_t);
    using DisposeFunction = void (*)();

    RtcLibrary() = default;

    void* _object = nullptr;
    RequestFunction _request = nullptr;
    ReleaseFunction _release = nullptr;
    DisposeFunction _dispose = nullptr;
};

/// Fills the one message of a request in place: `call(library, [](auto& r) { r.mutable_connect()->...; })`.
template <typename Fill>
proto::FfiResponse call(RtcLibrary& library, Fill fill) {
    proto::FfiRequest request;
    fill(request);
    return library.request(request);
}

}  // namespace ostrel::media
