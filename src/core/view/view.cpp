#include "core/view/view.h"

namespace ostrel {

View::View(const QString& component, std::shared_ptr<QObject> controller)
    : _source("qrc:/qt/qml/Ostrel/" + component + ".qml"), _controller(std::move(controller)) {
    if (_controller) QQmlEngine::setObjectOwnership(_controller.get(), QQmlEngine::CppOwnership);
}

}  // namespace ostrel
