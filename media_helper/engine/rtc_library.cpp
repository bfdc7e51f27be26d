/*
 * Loads the media library at run time and carries protobuf messages across its C interface.
 * Requests go out as serialized bytes and are answered at once; events come back through
 * `receive`, which parses them and passes them to the one handler stored here under a mutex.
 */
#include "engine/rtc_library.h"

#include <mutex>
#include <stdexcept>

#include "engine/system.h"

namespace ostrel::media {
namespace {

// The library calls back into a plain function, so its handler lives here.
std::mutex handlerMutex;
RtcLibrary::EventHandler eventHandler;

void receive(const std::uint8_t* data, std::size_t size) {
    proto::FfiEvent event;
    if (!event.ParseFromArray(data, static_cast<int>(size))) return;
    // The lock is held while the handler runs. A handler must therefore be quick, and must not
    // open or destroy an `RtcLibrary`, which would wait for this same mutex.
    const std::scoped_lock lock(handlerMutex);
    if (eventHandler) eventHandler(std::move(event));
}

using InitializeFunction = void (*)(void (*)(const std::uint8_t*, std::size_t), bool, const char*,
                                    const char*);

template <typename Function>
Function symbol(void* object, const char* name) {
    return reinterpret_cast<Function>(findFunction(object, name));
}

}  // namespace

std::unique_ptr<RtcLibrary> RtcLibrary::open(const std::filesystem::path& path, EventHandler onEvent,
                                             std::string& error) {
    void* object = loadLibrary(path, error);
    if (!object) return nullptr;
    std::unique_ptr<RtcLibrary> library(new RtcLibrary);
    library->_object = object;
    library->_request = symbol<RequestFunction>(object, "livekit_ffi_request");
    library->_release = symbol<ReleaseFunction>(object, "livekit_ffi_drop_handle");
    library->_dispose = symbol<DisposeFunction>(object, "livekit_ffi_dispose");
    const auto initialize = symbol<InitializeFunction>(object, "livekit_ffi_initialize");
    if (!library->_request || !library->_release || !library->_dispose || !initialize) {
        error = "it lacks the functions of the media library";
        // The destructor runs on this return, and must not dispose of a library that was never
        // initialized.
        library->_dispose = nullptr;
        return nullptr;
    }
    {
        // The handler is in place before the library starts, so that its first event already finds
        // it.
        const std::scoped_lock lock(handlerMutex);
        eventHandler = std::move(onEvent);
    }
    initialize(receive, false, "cpp", "0");
    return library;
}

RtcLibrary::~RtcLibrary() {
    // Disposing happens outside the lock, so that an event reported meanwhile can still be
    // delivered. Once the handler is cleared below, later events are dropped.
    if (_dispose) _dispose();
    {
        const std::scoped_lock lock(handlerMutex);
        eventHandler = nullptr;
    }
    // The library's threads may outlive the dispose call; unloading it under them would crash.
}

proto::FfiResponse RtcLibrary::request(const proto::FfiRequest& request) {
    if (!request.IsInitialized()) {
        throw std::logic_error("incomplete media request: " + request.InitializationErrorString());
    }
    const auto bytes = request.SerializeAsString();
    const std::uint8_t* answer = nullptr;
    std::size_t answerSize = 0;
    const auto handle =
        _request(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), &answer, &answerSize);
    proto::FfiResponse response;
    if (!handle) throw std::runtime_error("the media library refused a request");
    // The answer lies in the library's memory, so it is parsed before its handle is released.
    response.ParseFromArray(answer, static_cast<int>(answerSize));
    _release(handle);
    return response;
}

void RtcLibrary::release(std::uint64_t handle) {
    if (handle) _release(handle);
}

}  // namespace ostrel::media
