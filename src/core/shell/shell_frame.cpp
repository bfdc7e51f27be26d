/*
 * Builds the nest of layers around the pages once QML has completed the frame. Each wrapper that
 * can be built becomes the container of the next, and the pages move into the innermost one. The
 * topmost panel is then added directly to the frame. Every layer built is remembered, so that the
 * destructor can stop its bindings.
 */
#include "core/shell/shell_frame.h"

#include <QQmlListReference>
#include <QQmlProperty>

#include "core/shell/shell_layers.h"
#include "core/view/qml_scope.h"
#include "core/view/qml_teardown.h"
#include "core/view/view_host.h"

namespace ostrel {
namespace {

/// What a layer's QML declares as `default property`, through which it takes what lies inside it.
QQmlListReference contentOf(QQuickItem& layer) {
    const QMetaObject& type = *layer.metaObject();
    const int info = type.indexOfClassInfo("DefaultProperty");
    // Without a default property the reference is invalid and cannot append, which place reports
    // as false.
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
    // The parent is read only now, because a layer's default property may put the item into an
    // inner item rather than the layer itself, and anchors accept only a parent or a sibling.
    QQmlProperty(&item, "anchors.fill").write(QVariant::fromValue(item.parentItem()));
    return true;
}

}  // namespace

ShellFrame::ShellFrame(QQuickItem* parent) : QQuickItem(parent) {
    setFlag(ItemIsFocusScope);
}

ShellFrame::~ShellFrame() {
    // Runs before the base class is torn down. A layer that was destroyed earlier has left a null
    // pointer.
    for (const QPointer<QQuickItem>& layer : std::as_const(_layers)) {
        if (layer) stopBindings(*layer);
    }
}

void ShellFrame::componentComplete() {
    QQuickItem::componentComplete();
    const ShellLayers& layers = scopeOf(*qmlEngine(this)).get(shellLayersProvider);
    QList<std::pair<QQuickItem*, bool>> pages;
    // Children and focus are noted before any layer is created, since the first layer becomes a
    // child too and takes the focus away.
    for (QQuickItem* item : childItems()) pages.append({item, item->hasFocus()});

    QQuickItem* container = this;
    for (const View& view : layers.wrappers()) {
        // A view that cannot be built is passed over: if the second of three fails, the third goes
        // into the first.
        if (QQuickItem* layer = create(view, *container, Focus::take)) container = layer;
    }
    if (container == this) return createTopmost(layers);
    // A layer takes the focus from the pages as it comes, and they take it back inside it.
    for (const auto& [item, hadFocus] : std::as_const(pages)) {
        place(*item, *container, false);
        if (hadFocus) item->setFocus(true);
    }
    // Comes last, because among siblings of equal z the later child is drawn on top.
    createTopmost(layers);
}

void ShellFrame::createTopmost(const ShellLayers& layers) {
    if (const View panel = layers.topmost(); !panel.isEmpty()) create(panel, *this, Focus::leave);
}

QQuickItem* ShellFrame::create(const View& view, QQuickItem& container, Focus focus) {
    // The callback returns why a layer is refused, or an empty string to accept it. Focus is set
    // after placing, as it belongs to the focus scope that the item lies in.
    QQuickItem* item = createViewItem(view, *this, [&](QQuickItem& layer) {
        if (!place(layer, container, &container == this)) return QStringLiteral("it takes no content");
        if (focus == Focus::take) layer.setFocus(true);
        return QString();
    });
    if (item) _layers.append(item);
    return item;
}

}  // namespace ostrel
