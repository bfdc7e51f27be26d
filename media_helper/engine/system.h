#pragma once

#include <filesystem>
#include <string>

namespace ostrel::media {

// What the helper needs of the operating system; engine/posix and engine/windows implement it.

/// Loads the shared library at `path`; on failure returns null and says why in `error`.
void* loadLibrary(const std::filesystem::path& path, std::string& error);
/// The address of the function `name` in a loaded library, or null.
void* findFunction(void* library, const char* name);

/// The media library beside the running program, in its folder data/.
std::filesystem::path libraryBesideProgram();

/// Readies standard input and output for the protocol's frames: byte for byte, whatever the system's text
/// mode would do; and a write to an application that has gone fails, rather than ending the helper before
/// it has left the room.
void useBinaryStandardStreams();

/// How many keys the media library's ring holds for each participant: indexes 0 to one less. Where the
/// library's build cannot take a frame under index 255, the ring ends before it, so that such a frame is
/// refused as one under an unknown index instead of ending the helper.
int keyRingSize();

}  // namespace ostrel::media
