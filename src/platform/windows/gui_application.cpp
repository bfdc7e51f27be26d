#include "platform/gui_application.h"

#include <windows.h>

#include <malloc.h>

#include "base/worker.h"
#include "platform/guarded_application.h"

namespace ostrel {

std::unique_ptr<QGuiApplication> createGuiApplication(int& argc, char** argv) {
    // A second start hands over to the running process, which cannot come to the front without our leave.
    AllowSetForegroundWindow(ASFW_ANY);
    // Our emoji font consists of bitmaps, which Qt leaves blank when it draws with DirectWrite.
    qputenv("QT_QPA_PLATFORM", "windows:fontengine=freetype");
    auto application = std::make_unique<GuardedApplication<QGuiApplication>>(argc, argv);
    qunsetenv("QT_QPA_PLATFORM");  // not for the programs that we open files with
    return application;
}

void releaseFreedMemory() {
    _heapmin();
}

void freeAndRelease(const std::function<void()>& free) {
    free();
    releaseFreedMemory();
}

void releasePagesOf(QByteArrayView text) {
    static const quintptr kPageSize = [] {
        SYSTEM_INFO system{};
        GetSystemInfo(&system);
        return quintptr(system.dwPageSize);
    }();
    const auto start = (reinterpret_cast<quintptr>(text.data()) + kPageSize - 1) & ~(kPageSize - 1);
    const auto end = (reinterpret_cast<quintptr>(text.data()) + quintptr(text.size())) & ~(kPageSize - 1);
    // The pages stay ours, but their contents need not be kept.
    if (end > start) VirtualAlloc(reinterpret_cast<void*>(start), end - start, MEM_RESET, PAGE_READWRITE);
}

Task<> showFatalError(QString title, QString message) {
    return runInBackground([title = title.toStdWString(), message = message.toStdWString()] {
        MessageBoxW(nullptr, message.c_str(), title.c_str(), MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
    });
}

}  // namespace ostrel
