#include "core/shell/shell_frame.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlListReference>
#include <QQmlProperty>

#include "base/error.h"
#include "core/shell/shell_layers.h"
#include "core/view/qml_scope.h"
#include "core/view/qml_teardown.h"

namespace ostrel {
namespace {

/// The last child of a layer's item, so that the controller outlives every binding to it.
class ControllerHolder final : public QObject {
public:
    ControllerHolder(View view, QObject* parent) : QObject(parent), _view(std::move(view)) {}

private:
    View _view;
};

/// What a layer's QML declares as `default property`, through which it takes what lies inside it.
QQmlListReference contentOf(QQuickItem& layer) {
    const QMetaObject& type = *layer.metaObject();
    const int info = type.indexOfClassInfo("DefaultProperty");
    return info < 0 ? QQmlListReference() : QQmlListReference(&layer, type.classInfo(info).value());
}

/// Puts `item` inside `container`, filling it.
bool place(QQuickItem& item, QQuickItem& container, bool isFrame) {
    if (isFrame) {
        item.setParentItem(&container);
    } else {
        QQmlListReference content = contentOf(container);
        if (!content.canAppend()) return false;
        content.append(&item);
    }
    QQmlProperty(&item, "anchors.fill").write(QVariant::fromValue(item.parentItem()));
    return true;
}

}  // namespace

ShellFrame::ShellFrame(QQuickItem* parent) : QQuickItem(parent) {
    setFlag(ItemIsFocusScope);
}

ShellFrame::~ShellFrame() {
    for (const QPointer<QQuickItem>& layer : std::as_const(_layers)) {
        if (layer) stopBindings(*layer);
    }
}

void ShellFrame::componentComplete() {
    QQuickItem::componentComplete();
    const ShellLayers& layers = scopeOf(*qmlEngine(this)).get(shellLayersProvider);
    QList<std::pair<QQuickItem*, bool>> pages;
    for (QQuickItem* item : childItems()) pages.append({item, item->hasFocus()});

    QQuickItem* container = this;
    for (const View& view : layers.wrappers()) {
        if (QQuickItem* layer = create(view, *container, Focus::take)) container = layer;
    }
    if (container == this) return createTopmost(layers);
    // A layer takes the focus from the pages as it comes, and they take it back inside it.
    for (const auto& [item, hadFocus] : std::as_const(pages)) {
        place(*item, *container, false);
        if (hadFocus) item->setFocus(true);
    }
    createTopmost(layers);
}

void ShellFrame::createTopmost(const ShellLayers& layers) {
    if (const View panel = layers.topmost(); !panel.isEmpty()) create(panel, *this, Focus::leave);
}

QQuickItem* ShellFrame::create(const View& view, QQuickItem& container, Focus focus) {
    QQmlEngine& engine = *qmlEngine(this);
    QQmlComponent component(&engine, view.source());
    // The root context, so that a layer cannot come to depend on the ids around the frame.
    std::unique_ptr<QObject> object(component.isReady() ? component.beginCreate(engine.rootContext())
                                                        : nullptr);
    auto* item = qobject_cast<QQuickItem*>(object.get());
    QString failure = component.errorString();
    if (object && !item) failure = "it is no item";
    if (item) {
        if (view.controller())
            component.setInitialProperties(item, {{"controller", QVariant::fromValue(view.controller())}});
        if (!place(*item, container, &container == this)) failure = "it takes no content";
        if (focus == Focus::take) item->setFocus(true);
    }
    if (object) component.completeCreate();
    if (!item || component.isError() || !failure.isEmpty()) {
        if (component.isError()) failure = component.errorString();
        reportUncaught(std::make_exception_ptr(Error(view.source().fileName() + ": " + failure)));
        return nullptr;
    }
    new ControllerHolder(view, item);
    object.release()->setParent(this);
    _layers.append(item);
    return item;
}

}  // namespace ostrel
