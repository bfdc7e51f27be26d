#pragma once

#include "app/application.h"
#include "window/test_profile.h"
#include "window/window_driver.h"

namespace ostrel::test {

/// The real application in a real window, on a profile of its own.
class TestApp {
public:
    /// Runs before each start, to override providers or set preferences.
    using Preparation = std::function<void(ProviderScope&)>;

    explicit TestApp(Preparation prepare = {}) : _prepare(std::move(prepare)) {}
    ~TestApp() { quit(); }

    void start(const QStringList& arguments = {});
    /// The same, up to the moment before the first frame.
    void startHidden(const QStringList& arguments = {});
    void quit();
    void restart();

    Application& application() { return *_application; }
    WindowDriver& ui() { return *_driver; }
    WindowDriver* operator->() { return _driver.get(); }
    ProviderScope& scope() { return _application->scope(); }
    TestProfile& profile() { return _profile; }

    template <typename T>
    T& get(const Provider<T>& provider) {
        return scope().get(provider);
    }

private:
    Preparation _prepare;
    TestProfile _profile;
    std::unique_ptr<Application> _application;
    std::unique_ptr<WindowDriver> _driver;
};

}  // namespace ostrel::test
