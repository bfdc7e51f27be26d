#include "core/view/view_host.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlIncubationController>
#include <QQmlIncubator>

#include "base/error.h"
#include "base/event_loop.h"
#include "core/view/qml_teardown.h"

namespace ostrel {
namespace {

/// Of a page built in the background, at each turn: short enough that input still has its answer within a
/// frame.
constexpr int kBuildSliceMs = 8;

/// The last child of a view's item, so that the controller outlives every binding to it.
class ControllerHolder final : public QObject {
public:
    ControllerHolder(View view, QObject* parent) : QObject(parent), _view(std::move(view)) {}

private:
    View _view;
};

}  // namespace

/// Builds an item under the engine's incubation controller, which gives it a few milliseconds at each frame.
class ViewIncubator final : public QQmlIncubator {
public:
    ViewIncubator(QQmlEngine& engine, std::function<void(QQuickItem&)> place,
                  std::function<void(bool)> finished)
        : QQmlIncubator(Asynchronous),
          _engine(&engine),
          _place(std::move(place)),
          _finished(std::move(finished)) {}

    /// A build still under way would go on without its host, and the engine does not survive the items that
    /// it leaves half made: the build stops, and what it has made goes at once, while the engine is there.
    ~ViewIncubator() override {
        if (!_engine || status() != Loading) return;
        const QPointer<QObject> made = _made;
        clear();
        delete made;
    }

    ViewIncubator(const ViewIncubator&) = delete;
    ViewIncubator& operator=(const ViewIncubator&) = delete;

protected:
    void setInitialState(QObject* object) override {
        _made = object;
        if (auto* item = qobject_cast<QQuickItem*>(object)) _place(*item);
    }

    void statusChanged(Status status) override {
        if (status == Ready || status == Error) _finished(status == Ready);
    }

private:
    QPointer<QQmlEngine> _engine;
    QPointer<QObject> _made;
    std::function<void(QQuickItem&)> _place;
    std::function<void(bool)> _finished;
};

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
    connect(&_building, &QTimer::timeout, this, &ViewHost::buildMore);
}

ViewHost::~ViewHost() {
    _incubator.reset();
    _spentIncubator.reset();
    if (_item) stopBindings(*_item);
    delete _item;
}

void ViewHost::setView(const View& view, ViewBuild build) {
    if (view == _view) return;
    // The controller of the old view outlives its item, and a build of it that is still under way.
    const View previous = std::exchange(_view, view);
    if (isComponentComplete()) show(build);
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

void ViewHost::show(ViewBuild build) {
    retireItem();
    if (build == ViewBuild::inBackground && !_view.isEmpty()) return buildInBackground();
    QQuickItem* item = nullptr;
    if (!_view.isEmpty()) {
        item = create(_view);
        if (!item) item = create(View(kFailedView));
    }
    takeItem(item);
}

QQuickItem* ViewHost::create(const View& view) {
    return createViewItem(view, *this, [this](QQuickItem& item) {
        place(item);
        return QString();
    });
}

/// Like `createViewItem`, whose reports and stand-in for a failure it falls back on.
void ViewHost::buildInBackground() {
    QQmlEngine& engine = *qmlEngine(this);
    _component = std::make_unique<QQmlComponent>(&engine, _view.source());
    if (!_component->isReady()) {
        _component.reset();
        return show();
    }
    _incubator = std::make_unique<ViewIncubator>(
        engine, [this](QQuickItem& item) { place(item); },
        [this](bool succeeded) { finishBuilding(succeeded); });
    if (_view.controller())
        _incubator->setInitialProperties({{"controller", QVariant::fromValue(_view.controller())}});
    _component->create(*_incubator, engine.rootContext());
    if (isBuilding()) _building.start(0);
}

void ViewHost::buildMore() {
    if (!isBuilding()) return _building.stop();
    QQmlIncubationController* controller = qmlEngine(this)->incubationController();
    // Without a window there are no frames to wait for.
    controller ? controller->incubateFor(kBuildSliceMs) : _incubator->forceCompletion();
}

/// Called by the incubator, which must not be deleted while it calls.
void ViewHost::finishBuilding(bool succeeded) {
    auto* item = succeeded ? qobject_cast<QQuickItem*>(_incubator->object()) : nullptr;
    if (!item) {
        const QString failure =
            succeeded ? QStringLiteral("it is no item") : _incubator->errors().value(0).toString();
        reportUncaught(std::make_exception_ptr(Error(_view.source().fileName() + ": " + failure)));
        if (succeeded) delete _incubator->object();
        item = create(View(kFailedView));
    } else {
        new ControllerHolder(_view, item);
        item->setParent(this);
    }
    _building.stop();
    _spentIncubator = std::move(_incubator);
    post(*this, [this] { _spentIncubator.reset(); });
    takeItem(item);
}

void ViewHost::place(QQuickItem& item) {
    item.setParentItem(this);
    item.setSize(size());
    item.setFocus(true);
}

void ViewHost::takeItem(QQuickItem* item) {
    _item = item;
    if (_item) {
        connect(_item, &QQuickItem::implicitWidthChanged, this, &ViewHost::takeImplicitSize);
        connect(_item, &QQuickItem::implicitHeightChanged, this, &ViewHost::takeImplicitSize);
    }
    takeImplicitSize();
    emit itemChanged();
}

/// The change usually comes from a click inside the item, which must survive its own signal handler.
void ViewHost::retireItem() {
    _building.stop();
    _incubator.reset();
    _component.reset();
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
