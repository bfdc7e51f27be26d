#include "engine/engine.h"

#include <thread>

#include <QAccessible>
#include <QThreadPool>

#include "app/application.h"
#include "base/async.h"
#include "platform/graphics_driver.h"
#include "platform/gui_application.h"
#include "platform/main_window.h"
#include "platform/single_instance.h"
#include "platform/standard_folders.h"

using namespace ostrel;

struct OstrelEngine : QObject {
public:
    explicit OstrelEngine(const OstrelEngineSettings& settings)
        : _settings(settings), _assetFolder(QString::fromUtf8(settings.asset_folder)) {
        for (int i = 0; i < settings.argument_count; ++i)
            _arguments.append(QString::fromUtf8(settings.arguments[i]));
    }

    ~OstrelEngine() override {
        _application.reset();
        QThreadPool::globalInstance()->waitForDone();
    }

    OstrelWindowHandle createView(OstrelWindowHandle parent, QSize size) {
        if (parent != 0) _hostWindow.reset(QWindow::fromWinId(parent));
        open(size);
        const OstrelWindowHandle view = _application->view().winId();
        start();
        return view;
    }

    void openWindow(QSize size) {
        // Unless a thread loads the graphics driver, the window is made now, while the stores read. A start
        // that has handed over needs none.
        if (!open(size) && _instance) _application->view();
        start();
    }

private:
    /// Returns whether a thread loads the graphics driver meanwhile.
    bool open(QSize size) {
        _application = std::make_unique<Application>(
            _hostWindow.get(), _assetFolder.isEmpty() ? QString() : _assetFolder + "/qml");
        connect(_application.get(), &Application::exitRequested, this, [this] { requestExit(EXIT_SUCCESS); });
        claimDataFolder();
        const bool loadsDriver = _instance && canLoadGraphicsDriverAhead();
        if (loadsDriver) {
            // While a library loads, the system's loader keeps new threads from starting, and other libraries
            // from loading. So the threads that the start needs come first: the stores' (which the claim has
            // set off), the QML engine's, and the D-Bus thread of the accessibility bridge, which Qt makes as
            // its loop begins. So do the plugins of the QML modules, which the engine's loader thread would
            // otherwise load while the driver loads, and the first screen with them.
            _application->engine();
            _application->loadQmlPlugins();
            QAccessible::setRootObject(qApp);  // as QGuiApplication::exec does first
            _graphicsDriverLoading = std::jthread(loadGraphicsDriver);
            _application->makeViewAfter([this] { _graphicsDriverLoading.join(); });
        }
        if (_instance) _application->prepareView(size);
        return loadsDriver;
    }

    Detached start() {
        co_await nextTurn();
        QString failure;
        try {
            if (_claimFailure) std::rethrow_exception(_claimFailure);
            if (!_instance) co_return requestExit(EXIT_SUCCESS);
            co_await _application->start(_arguments);
        } catch (const std::exception& error) {
            failure = QString::fromUtf8(error.what());
            reportUncaught(std::current_exception());
        }
        if (!failure.isNull()) {
            QGuiApplication::setQuitOnLastWindowClosed(false);  // closing the message would exit with 0
            co_await showFatalError("Ostrel", failure);
            co_return requestExit(EXIT_FAILURE);
        }
        auto firstFrame = nextSignal(_application->view(), &QQuickWindow::frameSwapped);
        _application->view().show();
        _application->scope().get(mainWindowProvider).forceRedraw();
        co_await std::move(firstFrame);
        releaseFreedMemory();
        if (_settings.on_first_frame) _settings.on_first_frame(_settings.host);
    }

    /// Leaves `_instance` null if another process has the folder, and now has our arguments too. Once it is
    /// ours, the accounts' threads read their databases while the view starts the graphics driver.
    void claimDataFolder() {
        try {
            const QString folder = _application->scope().get(standardFoldersProvider).applicationSupport;
            _instance = SingleInstance::claimOrHandOver(folder, _arguments);
        } catch (const std::exception&) {
            _claimFailure = std::current_exception();  // told once the message loop runs
            return;
        }
        if (!_instance) return;
        connect(_instance.get(), &SingleInstance::startedAgain, _application.get(), &Application::startAgain);
        _application->restore();
    }

    void requestExit(int code) const {
        if (_settings.on_exit_requested) _settings.on_exit_requested(_settings.host, code);
        QCoreApplication::exit(code);
    }

    /// Declared first, to end last.
    std::jthread _graphicsDriverLoading;
    const OstrelEngineSettings _settings;
    const QString _assetFolder;
    QStringList _arguments;
    std::unique_ptr<SingleInstance> _instance;
    std::exception_ptr _claimFailure;
    std::unique_ptr<QWindow> _hostWindow;
    std::unique_ptr<Application> _application;
};

namespace {

/// Qt Quick sizes the atlas for small images after the window, 2048 by 1024 pixels for a common one, which
/// software drawing holds in memory in full. The icons and avatars on screen take a fraction of 512 by 512;
/// what does not fit gets a texture of its own, as larger images do anyway.
constexpr char kAtlasSide[] = "512";

void limitTextureAtlas() {
    for (const char* name : {"QSG_ATLAS_WIDTH", "QSG_ATLAS_HEIGHT"}) {
        if (!qEnvironmentVariableIsSet(name)) qputenv(name, QByteArray(kAtlasSide));
    }
}

/// Qt gets no arguments, so that none of ours can be taken for one of its switches (which can load plugins).
struct Toolkit {
    int argc = 1;
    char name[7] = "ostrel";
    char* argv[2] = {name, nullptr};
    std::unique_ptr<QGuiApplication> application = (limitTextureAtlas(), createGuiApplication(argc, argv));
};

std::optional<Toolkit> toolkit;

}  // namespace

OstrelEngine* ostrel_engine_create(const OstrelEngineSettings* settings) {
    OstrelEngine* engine = nullptr;
    runGuarded([&] {
        if (settings->asset_folder) {
            QCoreApplication::setLibraryPaths({QString::fromUtf8(settings->asset_folder) + "/plugins"});
        }
        toolkit.emplace();
        engine = new OstrelEngine(*settings);
    });
    return engine;
}

OstrelWindowHandle ostrel_engine_create_view(OstrelEngine* engine, OstrelWindowHandle parent, int width,
                                             int height) {
    OstrelWindowHandle view = 0;
    runGuarded([&] { view = engine->createView(parent, {width, height}); });
    return view;
}

bool ostrel_engine_open_window(OstrelEngine* engine, int width, int height) {
    bool opened = false;
    runGuarded([&] {
        engine->openWindow({width, height});
        opened = true;
    });
    return opened;
}

int ostrel_engine_run(OstrelEngine*) {
    return QGuiApplication::exec();
}

void ostrel_engine_shutdown(OstrelEngine* engine) {
    delete engine;
    toolkit.reset();
}
