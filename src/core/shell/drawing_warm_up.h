#pragma once

#include <QPointer>
#include <QQmlComponent>
#include <QQmlListProperty>
#include <QQuickItem>

namespace ostrel {

/// Draws each of its `kinds` in a frame of its own, one after the other, and then nothing. A graphics driver
/// compiles the drawing of each kind of item the first time that a window draws one, and the software OpenGL
/// driver takes long enough over it to hold the window for a tenth of a second. Drawn here, beneath an opaque
/// page that waits for input, they cost the screen that first shows them nothing. Each kind is also drawn
/// while it fades and grows, as items come in, which Qt Quick draws apart and with other shaders. It begins
/// once the window has shown its first frame, and draws only where nothing lets it through: not while it is
/// hidden, nor while it or what holds it is faded.
class DrawingWarmUp : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQmlListProperty<QQmlComponent> kinds READ kinds CONSTANT FINAL)
    /// Whether every kind has been drawn and let go of.
    Q_PROPERTY(bool done READ isDone NOTIFY doneChanged FINAL)
    Q_CLASSINFO("DefaultProperty", "kinds")

public:
    explicit DrawingWarmUp(QQuickItem* parent = nullptr);

    QQmlListProperty<QQmlComponent> kinds();
    bool isDone() const { return _done; }

signals:
    void doneChanged();

protected:
    void componentComplete() override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    void watch(QQuickWindow* window);
    void begin();
    void nextFrame();
    bool drawsUnseen() const;
    void create(QQmlComponent& component);
    void pose();
    void retire();
    void finish();

    QList<QQmlComponent*> _kinds;
    qsizetype _next = 0;
    QQuickItem* const _stage;  ///< holds the kind being drawn, and moves it
    QPointer<QQuickItem> _drawing;
    std::size_t _pose = 0;
    bool _begun = false;
    bool _done = false;
    QPointer<QQuickWindow> _window;
};

}  // namespace ostrel
