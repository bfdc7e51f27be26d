#pragma once

#include <functional>
#include <memory>

#include <QObject>
#include <QQmlEngine>
#include <QUrl>

namespace ostrel {

/// A QML file of a module, as "Rooms/RoomListScreen". The build makes one for each file of the module
/// Ostrel.PATH in views/PATH.h, such as `views::rooms::RoomListScreen`.
struct ViewName {
    QStringView path;
};

/// What stands in for a view that could not be built. Its file lies with the widgets, which stand above this
/// floor, so the build's name for it is checked against this one up there (core/ports/report_link.cpp).
inline constexpr ViewName kFailedView{u"Core/OstrelErrorWidget"};

/// Something to show: a QML component together with the controller that it gets as its `controller` property.
/// Pages, sheets and what one feature shows inside another all travel as views; a `ViewHost` shows one.
class View {
    Q_GADGET
    QML_VALUE_TYPE(view)
    Q_PROPERTY(bool isEmpty READ isEmpty CONSTANT)

public:
    View() = default;

    /// The controller may be null.
    explicit View(ViewName component, std::shared_ptr<QObject> controller = nullptr);

    bool isEmpty() const { return _source.isEmpty(); }
    const QUrl& source() const { return _source; }
    QObject* controller() const { return _controller.get(); }

    bool operator==(const View&) const = default;

private:
    QUrl _source;
    std::shared_ptr<QObject> _controller;
};

}  // namespace ostrel
