/*
 * Builds a view's resource address from its component path and takes charge of the controller's
 * ownership.
 */
#include "core/view/view.h"

namespace ostrel {

View::View(ViewName component, std::shared_ptr<QObject> controller)
    : _source(QStringLiteral("qrc:/qt/qml/Ostrel/%1.qml").arg(component.path)),
      _controller(std::move(controller)) {
    // The shared pointer owns the controller; without this, the QML engine's garbage collector
    // might delete it as well.
    if (_controller) QQmlEngine::setObjectOwnership(_controller.get(), QQmlEngine::CppOwnership);
}

}  // namespace ostrel
