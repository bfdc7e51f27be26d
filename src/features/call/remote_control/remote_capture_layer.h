#pragma once

#include <optional>
#include <set>

#include <QPointer>
#include <QQuickItem>

#include "base/clock.h"
#include "features/call/remote_control/rc_protocol.h"
#include "features/call/remote_control/remote_control_surface.h"

namespace ostrel::call {

/// Lies over the controlled participant's video and turns the local pointer, buttons, wheel and keys over
/// it into input for the remote surface. It hides the local pointer and draws where it is instead; what it
/// reported as pressed it releases when it loses the focus, when the application goes to the background,
/// and when it goes away.
class RemoteCaptureLayer : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ostrel::call::RemoteControlTile* tile READ tile WRITE setTile NOTIFY tileChanged FINAL)
    /// The remote surface's size in pixels; empty while unknown, when the whole layer counts as video.
    Q_PROPERTY(QSizeF videoSize READ videoSize WRITE setVideoSize NOTIFY videoSizeChanged FINAL)
    Q_PROPERTY(bool hasCursor READ hasCursor NOTIFY cursorChanged FINAL)
    /// Where the remote pointer is, in the layer's coordinates.
    Q_PROPERTY(QPointF cursorPosition READ cursorPosition NOTIFY cursorChanged FINAL)

public:
    /// Moves are sent at most once in this long, the latest one always.
    static constexpr Duration kMoveInterval = 16ms;
    /// Logical pixels of scrolling that make one wheel notch.
    static constexpr double kPixelsPerNotch = 50;

    explicit RemoteCaptureLayer(QQuickItem* parent = nullptr);
    ~RemoteCaptureLayer() override;

    RemoteControlTile* tile() const { return _tile; }
    void setTile(RemoteControlTile* tile);
    QSizeF videoSize() const { return _videoSize.value_or(QSizeF()); }
    void setVideoSize(QSizeF size);
    bool hasCursor() const { return _cursor.has_value(); }
    QPointF cursorPosition() const;

    /// Sends a key-up for every held key and a button-up for every pressed button.
    void releaseEverything();

signals:
    void tileChanged();
    void videoSizeChanged();
    void cursorChanged();

protected:
    void componentComplete() override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseUngrabEvent() override;
    void hoverMoveEvent(QHoverEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    RcRect videoRect() const;
    void changeButtons(QPointF position, int mask);
    void move(QPointF position);
    void tick();
    void key(QKeyEvent* event, bool down);
    void send(RcInput input);
    void placeCursor(QPointF normalised);

    QPointer<RemoteControlTile> _tile;
    std::optional<QSizeF> _videoSize;
    std::optional<QPointF> _cursor;
    std::optional<QPointF> _pendingMove;
    std::unique_ptr<Timer> _moveTimer;
    int _buttons = 0;
    std::set<quint32> _heldKeys;
};

}  // namespace ostrel::call
