#include "engine/system.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <vector>

namespace ostrel::media {

void* loadLibrary(const std::filesystem::path& path, std::string& error) {
    // Whatever the library needs beside the system's own comes from its folder, not from the search path.
    HMODULE library = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!library) error = "LoadLibrary failed with error " + std::to_string(GetLastError());
    return reinterpret_cast<void*>(library);
}

void* findFunction(void* library, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

std::filesystem::path libraryBesideProgram() {
    std::vector<wchar_t> name(MAX_PATH);
    while (GetModuleFileNameW(nullptr, name.data(), DWORD(name.size())) == name.size()) {
        name.resize(name.size() * 2);
    }
    return std::filesystem::path(name.data()).parent_path() / "data" / "livekit_ffi.dll";
}

void useBinaryStandardStreams() {
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
}

// The library's Windows build (0.12.73), under a ring of 256, reads a frame under index 255 beyond the end of
// its keys: a page fault. Under a ring of 255 it refuses such a frame, as one under a key it does not hold.
int keyRingSize() {
    return 255;
}

}  // namespace ostrel::media
