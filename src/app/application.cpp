#include "app/application.h"

#include "app/routes.h"
#include "app/wiring.h"
#include "core/analyse/nutzer_analyse.h"
#include "core/analyse/protokoll_puffer.h"
#include "core/l10n/locale_controller.h"
#include "core/overlays/overlays.h"
#include "core/router/router.h"
#include "core/theme/assets.h"
#include "core/view/qml_scope.h"
#include "platform/main_window.h"

namespace ostrel {

Application::Application(QWindow* parent) : _view(parent) {
    _view.setResizeMode(QQuickView::SizeRootObjectToView);
    prepareQmlEngine(*_view.engine(), _scope);
}

Application::~Application() {
    // Screens go before the services that their controllers use.
    delete _view.rootObject();
    if (_scope.has(overlaysProvider)) _scope.get(overlaysProvider).closeAll();
    if (_scope.has(routerProvider)) _scope.get(routerProvider).stop();
}

Task<> Application::start(QStringList) {
    ProtokollPuffer::installieren();
    _guard.emplace(_scope.get(nutzerAnalyseProvider), *_view.engine());
    loadAssets();
    _scope.get(localeControllerProvider);
    _scope.get(mainWindowProvider).attach(_view);

    wireFeatures(_scope, *this);
    showOstrelApp();
    co_return;
}

void Application::startAgain(const QStringList&) {
    _scope.get(mainWindowProvider).bringToFront();
}

void Application::showOstrelApp() {
    Router& router = _scope.get(routerProvider);
    router.setWindowWidth(_view.width());
    connect(&_view, &QWindow::widthChanged, &router, &Router::setWindowWidth);
    startRouter(_scope);

    _view.setSource(View("App/OstrelApp").source());
    if (_view.status() != QQuickView::Ready) throw Error(_view.errors().value(0).toString());
}

}  // namespace ostrel
