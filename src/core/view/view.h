#pragma once

#include <functional>
#include <memory>

#include <QObject>
#include <QQmlEngine>
#include <QUrl>

namespace ostrel {

/// Something to show: a QML component together with the controller that it gets as its `controller` property.
/// Pages, sheets and what one feature shows inside another all travel as views; a `ViewHost` shows one.
class View {
    Q_GADGET
    QML_VALUE_TYPE(view)
    Q_PROPERTY(bool isEmpty READ isEmpty CONSTANT)

public:
    View() = default;

    /// `component` is a module and a type, as in "Rooms/RoomListScreen". The controller may be null.
    explicit View(const QString& component, std::shared_ptr<QObject> controller = nullptr);

    bool isEmpty() const { return _source.isEmpty(); }
    const QUrl& source() const { return _source; }
    QObject* controller() const { return _controller.get(); }

    bool operator==(const View&) const = default;

private:
    QUrl _source;
    std::shared_ptr<QObject> _controller;
};

/// A place that a feature leaves for a later one. `app/` fills it; until then it gives an empty view.
template <typename... Arguments>
class ViewSlot {
public:
    void fill(std::function<View(Arguments...)> factory) { _factory = std::move(factory); }
    bool isFilled() const { return static_cast<bool>(_factory); }
    View operator()(Arguments... arguments) const {
        return _factory ? _factory(std::move(arguments)...) : View();
    }

private:
    std::function<View(Arguments...)> _factory;
};

}  // namespace ostrel
