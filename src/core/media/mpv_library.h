#pragma once

#include <cstdint>

#include <QString>

#include "base/error.h"

/// As much of libmpv's C interface (version 2) as we use. The library is loaded at run time, so that the
/// application also starts without it.
namespace ostrel::mpv {

struct Handle;
struct RenderContext;

enum class Format : int { none = 0, string = 1, flag = 3, real = 5 };
enum class EventKind : int { none = 0, fileEnded = 7, playbackRestarted = 21, propertyChanged = 22 };
enum class RenderParameterKind : int {
    end = 0,
    apiType = 1,
    blockForTargetTime = 12,
    size = 17,
    format = 18,
    stride = 19,
    pixels = 20,
};

struct Event {
    EventKind kind;
    int error;
    std::uint64_t tag;
    void* data;
};

/// The data of `EventKind::propertyChanged`.
struct Property {
    const char* name;
    Format format;
    void* value;
};

/// The start of the data of `EventKind::fileEnded`.
struct FileEnd {
    int reason;
    int error;
};

struct RenderParameter {
    RenderParameterKind kind;
    void* value;
};

/// A source of bytes that the player reads on a thread of its own.
struct StreamCallbacks {
    void* stream;
    std::int64_t (*read)(void* stream, char* buffer, std::uint64_t size);
    std::int64_t (*seek)(void* stream, std::int64_t position);
    std::int64_t (*size)(void* stream);
    void (*close)(void* stream);
    void (*cancel)(void* stream);
};

class LibraryMissing : public Error {
public:
    using Error::Error;
};

struct Library {
    using Callback = void (*)(void* context);
    using StreamOpener = int (*)(void* context, char* address, StreamCallbacks* callbacks);

    /// Blocks the first time. Throws `LibraryMissing`. The library stays loaded until the process ends.
    static Library load(const QString& name);

    Handle* (*create)();
    int (*initialize)(Handle*);
    void (*destroy)(Handle*);
    const char* (*errorText)(int error);
    int (*setOption)(Handle*, const char* name, const char* value);
    int (*commandAsync)(Handle*, std::uint64_t tag, const char** arguments);
    int (*observeProperty)(Handle*, std::uint64_t tag, const char* name, Format);
    Event* (*waitEvent)(Handle*, double timeoutSeconds);
    void (*setWakeupCallback)(Handle*, Callback, void* context);
    int (*addStreamProtocol)(Handle*, const char* scheme, void* context, StreamOpener);
    int (*createRenderer)(RenderContext**, Handle*, RenderParameter*);
    void (*destroyRenderer)(RenderContext*);
    void (*setFrameCallback)(RenderContext*, Callback, void* context);
    int (*render)(RenderContext*, RenderParameter*);
};

}  // namespace ostrel::mpv
