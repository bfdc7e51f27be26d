#pragma once

#include <QQmlEngine>

namespace ostrel {

/// The base of a controller whose view is a sheet or a dialog and closes itself. Whoever opened it keeps the
/// controller, and reads the result from it afterwards.
class OverlayController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")

public:
    Q_INVOKABLE void close() { emit closeRequested(); }

    /// Whether Escape, going back or a click beside it may close it now.
    virtual bool isDismissible() const { return true; }

signals:
    void closeRequested();
};

}  // namespace ostrel
