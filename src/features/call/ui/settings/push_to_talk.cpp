/*
 * Filters the key events of the whole application, turning the microphone on at the first press of
 * the chosen key and off at its release or when the application stops being active. `_held`
 * records a press that opened the microphone and has not ended yet. The capture dialog's
 * controller stores its result and then closes, for the opener to read.
 */
#include "features/call/ui/settings/push_to_talk.h"

#include <QGuiApplication>
#include <QKeyEvent>

#include "base/observable.h"
#include "features/call/controller/call_controller.h"
#include "features/call/prefs/call_prefs.h"
#include "features/call/ui/call_rules.h"

namespace ostrel::call {

PushToTalkListener::PushToTalkListener(CallController& calls, CallPrefsController& prefs, QObject* parent)
    : QObject(parent), _calls(calls), _prefs(prefs) {
    qGuiApp->installEventFilter(this);
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive) release();
    });
}

PushToTalkListener::~PushToTalkListener() {
    qGuiApp->removeEventFilter(this);
}

bool PushToTalkListener::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
    // The application sees each key once for the window and once for the item that has the focus.
    if (!watched->isWindowType()) return false;
    const auto& key = static_cast<const QKeyEvent&>(*event);
    // Read at each key event, so a newly chosen key works at once.
    const std::optional<int> wanted = _prefs.prefs().pushToTalkKey;
    // A held key repeats; acting on the repeats could switch the microphone off and on while the
    // key is still down.
    if (!wanted || !isPushToTalkKey(*wanted, key.key(), key.nativeScanCode()) || key.isAutoRepeat())
        return false;
    const bool down = event->type() == QEvent::KeyPress;
    if (!down) {
        _held = false;
        if (isActive(_calls.state().phase)) _calls.setMicrophone(false).detach();
        return false;
    }
    // A press outside an active call is not remembered, so a key already down when the call
    // becomes active must be pressed again.
    if (!isActive(_calls.state().phase) || _held) return false;
    _held = true;
    _calls.setMicrophone(true).detach();
    return false;
}

Detached PushToTalkListener::release() {
    // The flag is cleared before the first suspension, so a second deactivation finds false and
    // does nothing.
    if (!std::exchange(_held, false)) co_return;
    if (isActive(_calls.state().phase)) co_await _calls.setMicrophone(false);
}

bool KeyCaptureController::offer(int key, const QString& text, quint32 nativeScanCode) {
    if (pushToTalkKeyAllowed(key, text)) {
        _result = std::optional(pushToTalkKeyId(key, nativeScanCode));
        close();
        return true;
    }
    if (assign(_refused, true)) emit changed();
    return false;
}

void KeyCaptureController::turnOff() {
    _result = std::optional<int>();
    close();
}

}  // namespace ostrel::call
