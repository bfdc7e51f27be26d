#pragma once

#include <windows.h>

#include <functional>

#include <QString>

namespace ostrel {

/// The COM class through which Windows reports clicks on our toasts, starting the program first if need be.
class ToastActivator {
public:
    static constexpr auto kClassId = L"{8B5D0F36-7C41-4E9A-A2D3-51C6E07F94B8}";

    /// Names the class and this program in the user's registry, and serves it. Throws if that fails.
    explicit ToastActivator(std::function<void(const QString& arguments)> onClick);
    Q_DISABLE_COPY_MOVE(ToastActivator)
    ~ToastActivator();

private:
    class Server;

    Server* _server;
    DWORD _registration = 0;
};

}  // namespace ostrel
