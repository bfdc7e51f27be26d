#include "core/view/view_host.h"

#include <QQmlComponent>
#include <QQmlContext>

#include "base/error.h"
#include "core/view/qml_teardown.h"

namespace ostrel {
namespace {

/// The last child of a view's item, so that the controller outlives every binding to it.
class ControllerHolder final : public QObject {
public:
    ControllerHolder(View view, QObject* parent) : QObject(parent), _view(std::move(view)) {}

private:
    View _view;
};

}  // namespace

QQuickItem* createViewItem(const View& view, QObject& owner,
                           const std::function<QString(QQuickItem&)>& place) {
    QQmlEngine& engine = *qmlEngine(&owner);
    QQmlComponent component(&engine, view.source());
    std::unique_ptr<QObject> object(component.isReady() ? component.beginCreate(engine.rootContext())
                                                        : nullptr);
    auto* item = qobject_cast<QQuickItem*>(object.get());
    QString failure = component.errorString();
    if (object && !item) failure = "it is no item";
    if (item) {
        if (view.controller())
            component.setInitialProperties(item, {{"controller", QVariant::fromValue(view.controller())}});
        failure = place(*item);
    }
    if (object) component.completeCreate();
    if (!item || component.isError() || !failure.isEmpty()) {
        if (component.isError()) failure = component.errorString();
        reportUncaught(std::make_exception_ptr(Error(view.source().fileName() + ": " + failure)));
        return nullptr;
    }
    new ControllerHolder(view, item);
    object.release()->setParent(&owner);
    return item;
}

ViewHost::ViewHost(QQuickItem* parent) : QQuickItem(parent) {
    setFlag(ItemIsFocusScope);
}

ViewHost::~ViewHost() {
    if (_item) stopBindings(*_item);
    delete _item;
}

void ViewHost::setView(const View& view) {
    if (view == _view) return;
    _view = view;
    if (isComponentComplete()) show();
    emit viewChanged();
}

void ViewHost::componentComplete() {
    QQuickItem::componentComplete();
    show();
}

void ViewHost::geometryChange(const QRectF& geometry, const QRectF& previous) {
    QQuickItem::geometryChange(geometry, previous);
    if (_item) _item->setSize(geometry.size());
}

void ViewHost::show() {
    retireItem();
    if (!_view.isEmpty()) {
        _item = create(_view);
        if (!_item) _item = create(View(kFailedView));
    }
    if (_item) {
        connect(_item, &QQuickItem::implicitWidthChanged, this, &ViewHost::takeImplicitSize);
        connect(_item, &QQuickItem::implicitHeightChanged, this, &ViewHost::takeImplicitSize);
    }
    takeImplicitSize();
    emit itemChanged();
}

QQuickItem* ViewHost::create(const View& view) {
    return createViewItem(view, *this, [this](QQuickItem& item) {
        item.setParentItem(this);
        item.setSize(size());
        item.setFocus(true);
        return QString();
    });
}

/// The change usually comes from a click inside the item, which must survive its own signal handler.
void ViewHost::retireItem() {
    if (!_item) return;
    _item->disconnect(this);
    _item->setVisible(false);
    _item->setFocus(false);
    stopBindings(*_item);
    std::exchange(_item, nullptr)->deleteLater();
}

void ViewHost::takeImplicitSize() {
    setImplicitSize(_item ? _item->implicitWidth() : 0, _item ? _item->implicitHeight() : 0);
}

}  // namespace ostrel
