#include "core/widgets/ostrel_loader.h"

#include <QQmlInfo>
#include <QScopedValueRollback>

#include "base/observable.h"
#include "core/view/qml_teardown.h"

namespace ostrel {
namespace {

/// A tooltip still waiting out its delay would open after its parent has left the window, with none to open
/// in. This runs from C++, since a page or row being let go of has its bindings and handlers stopped first.
void closeToolTips(QObject& object) {
    for (QObject* child : object.findChildren<QObject*>()) {
        if (child->inherits("QQuickToolTip")) child->setProperty("visible", false);
    }
}

}  // namespace

OstrelLoader::OstrelLoader(QQuickItem* parent) : QQuickItem(parent) {
    setFlag(ItemIsFocusScope);
}

void OstrelLoader::setActive(bool active) {
    if (!assign(_active, active)) return;
    reload();
    emit activeChanged();
}

void OstrelLoader::setSourceComponent(QQmlComponent* component) {
    if (!assign(_component, component)) return;
    reload();
    emit sourceComponentChanged();
}

void OstrelLoader::componentComplete() {
    QQuickItem::componentComplete();
    reload();
}

void OstrelLoader::itemChange(ItemChange change, const ItemChangeData& value) {
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange && !value.window && _object) closeToolTips(*_object);
}

void OstrelLoader::geometryChange(const QRectF& geometry, const QRectF& previous) {
    QQuickItem::geometryChange(geometry, previous);
    if (geometry.size() != previous.size()) matchSizes();
}

void OstrelLoader::reload() {
    const bool wanted = _active && _component;
    if (!isComponentComplete() || (!wanted && !_object)) return;
    retire();
    if (wanted) create();
    matchSizes();
    emit itemChanged();
    if (_object) emit loaded();
}

void OstrelLoader::create() {
    QObject* object = _component->beginCreate(_component->creationContext());
    if (!object) {
        qmlWarning(this, _component->errors());
        return;
    }
    object->setParent(this);
    auto* item = qobject_cast<QQuickItem*>(object);
    if (item) {
        item->setParentItem(this);
        // Spares a text its layout at another width. One that elides never learns its size at a width of 0.
        if (widthValid() && width() > 0) item->setWidth(width());
    }
    _component->completeCreate();
    _object = object;
    if (!item) return;
    if (widthValid()) setImplicitWidth(item->implicitWidth());
    for (const auto signal : {&QQuickItem::implicitWidthChanged, &QQuickItem::implicitHeightChanged,
                              &QQuickItem::widthChanged, &QQuickItem::heightChanged})
        connect(item, signal, this, &OstrelLoader::matchSizes);
}

/// The change may come from a handler inside the object, which must survive it. Its bindings stop at once.
void OstrelLoader::retire() {
    if (!_object) return;
    _object->disconnect(this);
    closeToolTips(*_object);
    stopBindings(*_object);
    if (QQuickItem* item = visualItem()) {
        item->setParentItem(nullptr);
        item->setVisible(false);
    }
    std::exchange(_object, nullptr)->deleteLater();
}

/// A length that the loader was given goes to the item; any other comes from it.
void OstrelLoader::matchSizes() {
    QQuickItem* item = visualItem();
    if (!item) return setImplicitSize(0, 0);
    // The item's reaction must not resize the loader half-way, for the new size would not be passed on.
    if (_matchingSizes) return;
    {
        const QScopedValueRollback matching(_matchingSizes, true);
        if (widthValid()) item->setWidth(width());
        if (heightValid()) item->setHeight(height());
    }
    setImplicitSize(widthValid() ? item->implicitWidth() : item->width(),
                    heightValid() ? item->implicitHeight() : item->height());
}

}  // namespace ostrel
