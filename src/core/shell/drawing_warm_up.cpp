#include "core/shell/drawing_warm_up.h"

#include <QQmlInfo>
#include <QQuickWindow>

#include "core/view/qml_teardown.h"

namespace ostrel {
namespace {

/// How a kind is drawn in each of its frames: as it stands, and then while it fades and grows in, as
/// `AppearIn` and a pressed `PressableScale` let it. An item that moves like that is drawn apart from the
/// rest and with other shaders, and its text is sampled smoothly.
struct Pose {
    qreal scale;
    qreal opacity;
};
constexpr Pose kPoses[] = {{1, 1}, {0.85, 0.5}, {0.9, 0.75}};

}  // namespace

DrawingWarmUp::DrawingWarmUp(QQuickItem* parent) : QQuickItem(parent), _stage(new QQuickItem(this)) {
    setEnabled(false);
}

QQmlListProperty<QQmlComponent> DrawingWarmUp::kinds() {
    return {this, &_kinds};
}

void DrawingWarmUp::componentComplete() {
    QQuickItem::componentComplete();
    watch(window());
}

void DrawingWarmUp::itemChange(ItemChange change, const ItemChangeData& value) {
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange && isComponentComplete()) watch(value.window);
}

void DrawingWarmUp::watch(QQuickWindow* window) {
    if (_window) _window->disconnect(this);
    retire();
    _window = window;
    if (!window || _done) return;
    // The kinds come after the first frame of the screen above, so that they never delay it. Queued, since
    // the threaded render loop shows its frames on a thread of its own.
    if (!_begun) {
        connect(window, &QQuickWindow::frameSwapped, this, &DrawingWarmUp::begin, Qt::QueuedConnection);
        window->update();
        return;
    }
    begin();
}

void DrawingWarmUp::begin() {
    if (!_window) return;
    _window->disconnect(this);
    _begun = true;
    // On the UI thread, before the frame's items are polished and taken over for drawing: what is created
    // here is drawn in this frame, and what is let go of here is not.
    connect(_window, &QQuickWindow::afterAnimating, this, &DrawingWarmUp::nextFrame);
    _window->update();
}

void DrawingWarmUp::nextFrame() {
    if (!drawsUnseen()) {
        // Beneath a page that slides or fades, a kind would show through: it is drawn anew once that is over.
        if (_drawing) --_next;
        return retire();
    }
    if (_drawing && ++_pose < std::size(kPoses)) return pose();
    retire();
    if (_next == _kinds.size()) return finish();
    create(*_kinds[_next++]);
}

void DrawingWarmUp::pose() {
    _stage->setScale(kPoses[_pose].scale);
    _stage->setOpacity(kPoses[_pose].opacity);
    _window->update();
}

bool DrawingWarmUp::drawsUnseen() const {
    if (!isVisible()) return false;
    for (const QQuickItem* item = this; item; item = item->parentItem()) {
        if (item->opacity() < 1) return false;
    }
    return true;
}

void DrawingWarmUp::create(QQmlComponent& component) {
    QObject* object = component.beginCreate(component.creationContext());
    if (!object) {
        qmlWarning(this, component.errors());
        return _window->update();
    }
    object->setParent(this);
    auto* item = qobject_cast<QQuickItem*>(object);
    if (item) item->setParentItem(_stage);
    component.completeCreate();
    if (!item) {
        qmlWarning(object) << "A kind to draw must be an Item";
        delete object;
        return _window->update();
    }
    _drawing = item;
    _pose = 0;
    pose();
}

void DrawingWarmUp::retire() {
    if (!_drawing) return;
    stopBindings(*_drawing);
    _drawing->setParentItem(nullptr);
    _drawing->setVisible(false);
    std::exchange(_drawing, nullptr)->deleteLater();
}

void DrawingWarmUp::finish() {
    _window->disconnect(this);
    _done = true;
    emit doneChanged();
}

}  // namespace ostrel
