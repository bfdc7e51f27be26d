/*
 * Does the engine's platform work on POSIX: loading a shared library, finding its functions and
 * preparing the process's streams.
 */
#include "engine/system.h"

#include <dlfcn.h>

#include <csignal>

namespace ostrel::media {

void* loadLibrary(const std::filesystem::path& path, std::string& error) {
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) error = dlerror();
    return library;
}

void* findFunction(void* library, const char* name) {
    return dlsym(library, name);
}

std::filesystem::path libraryBesideProgram() {
    return std::filesystem::canonical("/proc/self/exe").parent_path() / "data" / "livekit_ffi.so";
}

void useBinaryStandardStreams() {
    // Writing to a pipe whose reader has gone then fails with an error instead of ending the
    // process.
    std::signal(SIGPIPE, SIG_IGN);
}

int keyRingSize() {
    return 256;
}

}  // namespace ostrel::media
