#pragma once

#include <functional>
#include <memory>

#include <QPointer>
#include <QQmlComponent>
#include <QQuickItem>
#include <QTimer>

#include "core/view/view.h"

namespace ostrel {

/// Builds the item of `view`, with its controller set before the first binding runs, in the engine's root
/// context, so that it cannot come to depend on the ids around the place where it is shown. `place` puts it
/// there before it completes, and returns why it could not, or nothing. The item is a child of `owner`, and
/// the controller lives as long as the item, so that it outlives every binding to it. Null, after reporting
/// it, for a view that cannot be built or placed.
QQuickItem* createViewItem(const View& view, QObject& owner,
                           const std::function<QString(QQuickItem&)>& place);

class ViewIncubator;

/// How a `ViewHost` builds the item of its view.
enum class ViewBuild {
    now,
    /// A few milliseconds at each turn of the event loop, so that a large page does not hold the window.
    inBackground,
};

/// Shows a `View` at its own size, takes the view's implicit size, and keeps the controller alive for as long
/// as the item exists. A view that cannot be built is reported and replaced by `OstrelErrorWidget`.
class ViewHost : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ostrel::View view READ view WRITE setView NOTIFY viewChanged)
    Q_PROPERTY(QQuickItem* item READ item NOTIFY itemChanged)

public:
    explicit ViewHost(QQuickItem* parent = nullptr);
    ~ViewHost() override;

    View view() const { return _view; }
    void setView(const View& view) { setView(view, ViewBuild::now); }
    /// `itemChanged` follows once the item is there.
    void setView(const View& view, ViewBuild build);
    QQuickItem* item() const { return _item; }
    /// The item of the view is being built in the background.
    bool isBuilding() const { return _incubator != nullptr; }

signals:
    void viewChanged();
    void itemChanged();

protected:
    void componentComplete() override;
    void geometryChange(const QRectF& geometry, const QRectF& previous) override;

private:
    void show(ViewBuild build = ViewBuild::now);
    QQuickItem* create(const View& view);
    void buildInBackground();
    void buildMore();
    void finishBuilding(bool succeeded);
    void place(QQuickItem& item);
    void takeItem(QQuickItem* item);
    void retireItem();
    void takeImplicitSize();

    View _view;
    QPointer<QQuickItem> _item;
    std::unique_ptr<QQmlComponent> _component;
    std::unique_ptr<ViewIncubator> _incubator;
    /// One that has called back, which must not be deleted while it calls, nor by what it calls.
    std::unique_ptr<ViewIncubator> _spentIncubator;
    /// Gives the build a slice at every turn of the event loop, and not only at the window's frames.
    QTimer _building;
};

}  // namespace ostrel
