#include "app/application.h"

#include "core/view/qml_scope.h"
#include "core/view/view.h"
#include "platform/main_window.h"
#include "platform/preference_store.h"

namespace ostrel {

Application::Application(QWindow* parent) : _view(parent) {
    _view.setResizeMode(QQuickView::SizeRootObjectToView);
    prepareQmlEngine(*_view.engine(), _scope);
}

Task<> Application::start(QStringList) {
    _scope.get(sharedPreferencesProvider);
    _scope.get(mainWindowProvider).attach(_view);
    _view.setSource(View("App/OstrelApp").source());
    if (_view.status() != QQuickView::Ready) throw Error(_view.errors().value(0).toString());
    co_return;
}

}  // namespace ostrel
