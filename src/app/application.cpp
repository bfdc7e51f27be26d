#include "app/application.h"

#include <QQmlComponent>

#include "app/history_navigation_inputs.h"
#include "app/routes.h"
#include "app/wiring.h"
#include "base/async.h"
#include "core/analyse/nutzer_analyse.h"
#include "core/analyse/protokoll_puffer.h"
#include "core/l10n/locale_controller.h"
#include "core/lock/lock_state.h"
#include "core/matrix/accounts.h"
#include "core/matrix/client_factory.h"
#include "core/matrix/mxc_image.h"
#include "core/notifications/notification_service.h"
#include "core/overlays/overlays.h"
#include "core/router/router.h"
#include "core/shell/shell_layers.h"
#include "core/theme/assets.h"
#include "core/theme/icon_provider.h"
#include "core/theme/theme.h"
#include "core/view/qml_scope.h"
#include "features/call/call_providers.h"
#include "platform/main_window.h"
#include "platform/preference_store.h"
#include "views/app.h"
#include "views/rooms.h"

namespace ostrel {
namespace {

/// Has the engine's loader thread read the QML of the chat list while the graphics driver starts and the
/// accounts' threads read their databases.
void preloadFirstScreen(QQmlEngine& engine) {
    for (const ViewName type : {views::app::OstrelApp, views::app::RoomsPane, views::rooms::RoomListScreen})
        new QQmlComponent(&engine, View(type).source(), QQmlComponent::Asynchronous, &engine);
}

/// The modules of Qt that the first screen imports, and those that they import, whose plugins are libraries.
constexpr char kPluginImports[] =
    "import QtQuick\nimport QtQuick.Layouts\nimport QtQuick.Templates\nQtObject {}";

}  // namespace

Application::Application(QWindow* parent, QString qmlFolder)
    : _parent(parent), _qmlFolder(std::move(qmlFolder)) {}

Application::~Application() {
    // A call is left before anything goes, so that the others see this device leave at once.
    call::leaveCallBeforeExit(_scope);
    // Screens go before the services that their controllers use.
    if (_view) delete _view->rootObject();
    if (_scope.has(overlaysProvider)) _scope.get(overlaysProvider).closeAll();
    if (_scope.has(routerProvider)) _scope.get(routerProvider).stop();
}

QQmlEngine& Application::engine() {
    if (!_engine) {
        _engine = std::make_unique<QQmlEngine>();
        prepareQmlEngine(*_engine, _scope);
        _engine->addImageProvider("icon", new IconProvider);
        if (!_qmlFolder.isEmpty())
            _engine->setImportPathList({"qrc:/qt/qml", "qrc:/qt-project.org/imports", _qmlFolder});
    }
    return *_engine;
}

void Application::loadQmlPlugins() {
    // A missing module is reported by the screen that imports it.
    QQmlComponent(&engine()).setData(kPluginImports, {});
}

void Application::prepareView(QSize size) {
    if (_viewSize) return;
    _viewSize = size;
    // Fonts that come after a window make it lay out all its text again before its first frame.
    try {
        loadAssets();
    } catch (const std::exception&) {
        _assetFailure = std::current_exception();
    }
    // Glyphs as the system draws them: sharper at a desktop's text sizes than scaled outlines, and much
    // quicker to prepare for the first frame.
    QQuickWindow::setTextRenderType(QQuickWindow::NativeTextRendering);
    preloadFirstScreen(engine());
}

QQuickView& Application::view() {
    if (!_view) {
        prepareView({});
        if (_beforeView) std::exchange(_beforeView, {})();
        _view = std::make_unique<QQuickView>(&engine(), _parent);
        _view->setTitle("Ostrel");
        if (!_viewSize->isEmpty()) _view->resize(*_viewSize);
        _view->setResizeMode(QQuickView::SizeRootObjectToView);
    }
    return *_view;
}

void Application::restore() {
    if (_restoring) return;
    ProtokollPuffer::installieren();
    _restoring = restoreStoredAccounts();
}

Task<Accounts> Application::restoreStoredAccounts() {
    // A coroutine, so that unreadable preferences fail the start, as `start` reports it, and not the caller.
    co_return co_await restoreAccounts(_scope.get(sharedPreferencesProvider),
                                       _scope.get(clientFactoryProvider), _scope.get(clockProvider));
}

Task<> Application::start(QStringList arguments) {
    restore();
    _guard.emplace(_scope.get(nutzerAnalyseProvider), engine());
    prepareView({});
    if (_assetFailure) std::rethrow_exception(_assetFailure);
    _scope.get(localeControllerProvider);
    startNotifications(arguments);
    // The stores wait for their key on this thread, and it may have come meanwhile. What follows is done
    // while they read.
    co_await nextTurn();
    _scope.get(themeProvider).loadFonts();

    Accounts accounts = co_await std::move(*_restoring);
    _scope.override(initialAccountsProvider, std::make_shared<Accounts>(std::move(accounts)));
    installMxcImageProvider(engine(), _scope.get(accountsProvider));

    // A notice that started the program is opened once the router runs.
    wireFeatures(_scope, *this);
    showOstrelApp();
}

void Application::startAgain(const QStringList& arguments) {
    _scope.get(mainWindowProvider).bringToFront();
    takeLaunchTarget(arguments);
}

void Application::startNotifications(const QStringList& arguments) {
    try {
        _scope.get(notificationServiceProvider).initialize();
    } catch (const std::exception& error) {
        qWarning("Ostrel: native notification initialization unavailable (%s)", error.what());
    }
    takeLaunchTarget(arguments);
}

void Application::takeLaunchTarget(const QStringList& arguments) {
    const qsizetype position = arguments.indexOf("--notification-target");
    if (position < 0 || position + 1 == arguments.size()) return;
    NotificationService& service = _scope.get(notificationServiceProvider);
    if (const auto target = NotificationTarget::decode(arguments[position + 1]))
        return service.openTarget(*target);
    service.forgetHeldTarget();
}

void Application::showOstrelApp() {
    Router& router = _scope.get(routerProvider);
    const QSize size = _viewSize->isEmpty() ? view().size() : *_viewSize;
    router.setWindowWidth(size.width());
    startRouter(_scope);
    // Built before the view, which may wait for the graphics driver meanwhile, and at the view's size, so
    // that nothing is laid out first for a window of no size.
    auto* component = new QQmlComponent(&engine(), View(views::app::OstrelApp).source(), &engine());
    QObject* root =
        component->isReady()
            ? component->createWithInitialProperties({{"width", size.width()}, {"height", size.height()}})
            : nullptr;
    QQuickView& view = this->view();
    component->setParent(&view);
    _scope.get(mainWindowProvider).attach(view);
    connect(&view, &QWindow::widthChanged, &router, &Router::setWindowWidth);
    const auto inputs = std::make_shared<HistoryNavigationInputs>(
        view, router, _scope.get(overlaysProvider), _scope.get(lockStateProvider), _scope.get(clockProvider));
    connect(inputs.get(), &HistoryNavigationInputs::exitConfirmed, this, &Application::exitRequested);
    _scope.get(shellLayersProvider).add(ShellPlace::historyButtons, inputs);

    view.setContent(component->url(), component, root);
    if (view.status() != QQuickView::Ready) throw Error(view.errors().value(0).toString());
}

}  // namespace ostrel
