#include "platform/gui_application.h"

#include <windows.h>

#include "base/worker.h"

namespace ostrel {

std::unique_ptr<QGuiApplication> createGuiApplication(int& argc, char** argv) {
    // A second start hands over to the running process, which cannot come to the front without our leave.
    AllowSetForegroundWindow(ASFW_ANY);
    return std::make_unique<QGuiApplication>(argc, argv);
}

Task<> showFatalError(QString title, QString message) {
    return runInBackground([title = title.toStdWString(), message = message.toStdWString()] {
        MessageBoxW(nullptr, message.c_str(), title.c_str(), MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
    });
}

}  // namespace ostrel
