#pragma once

#include <QObject>

#include "base/task.h"
#include "core/overlays/overlay_controller.h"

namespace ostrel::call {

class CallController;
class CallPrefsController;

/// Opens the microphone while the push-to-talk key is held, in whichever view has the focus, and closes it
/// when the window loses the focus, so that a key released elsewhere cannot leave it open. It lets every key
/// pass on.
class PushToTalkListener : public QObject {
    Q_OBJECT

public:
    PushToTalkListener(CallController& calls, CallPrefsController& prefs, QObject* parent = nullptr);
    ~PushToTalkListener() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Detached release();

    CallController& _calls;
    CallPrefsController& _prefs;
    bool _held = false;
};

/// The dialog that captures the push-to-talk key: a key that types or moves focus is refused.
class KeyCaptureController : public ostrel::OverlayController {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(bool refused READ refused NOTIFY changed FINAL)

public:
    bool refused() const { return _refused; }

    /// Whether the key was taken; a refused one shows the hint. The scan code tells left and right apart.
    Q_INVOKABLE bool offer(int key, const QString& text, quint32 nativeScanCode);
    Q_INVOKABLE void turnOff();

    /// None when cancelled; a result of none turns push-to-talk off.
    const std::optional<std::optional<int>>& result() const { return _result; }

signals:
    void changed();

private:
    bool _refused = false;
    std::optional<std::optional<int>> _result;
};

}  // namespace ostrel::call
