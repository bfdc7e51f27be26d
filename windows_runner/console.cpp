#include "windows_runner/console.h"

#include <windows.h>

#include <cstdio>

namespace ostrel {
namespace {

/// The engine is loaded later and shares our C runtime, so its streams follow by themselves.
void ReopenOnConsole(std::FILE* stream) {
    if (std::freopen("CONOUT$", "w", stream)) std::setvbuf(stream, nullptr, _IONBF, 0);
}

bool IsRedirected(DWORD standardHandle) {
    const DWORD type = GetFileType(GetStdHandle(standardHandle));
    return type == FILE_TYPE_DISK || type == FILE_TYPE_PIPE;
}

}  // namespace

bool AttachParentConsole() {
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) return false;
    if (!IsRedirected(STD_OUTPUT_HANDLE)) ReopenOnConsole(stdout);
    if (!IsRedirected(STD_ERROR_HANDLE)) ReopenOnConsole(stderr);
    return true;
}

void AttachDebugConsole() {
    if (!AllocConsole()) return;
    ReopenOnConsole(stdout);
    ReopenOnConsole(stderr);
}

}  // namespace ostrel
