/*
 * Passes the call preferences through to a settings page. Getters read the preferences controller
 * on each call and setters hand the new value straight to it, so no setting is cached here.
 * Changes in the store and in the installed strings both come out as the one `changed` signal. The
 * push-to-talk key takes a longer way: a dialog captures it, and its result is stored after the
 * dialog has closed.
 */
#include "features/call/ui/settings/call_settings_controller.h"

#include "base/error.h"
#include "core/overlays/overlays.h"
#include "features/call/prefs/call_prefs.h"
#include "features/call/ui/call_rules.h"
#include "features/call/ui/call_strings.h"
#include "features/call/ui/settings/push_to_talk.h"
#include "views/call/ui.h"

namespace ostrel::call {

CallSettingsController::CallSettingsController(CallPrefsController& prefs, Overlays& overlays)
    : _prefs(prefs), _overlays(overlays) {
    // The setters below emit nothing themselves, so bound controls learn of a new value only
    // through this relay.
    connect(&_prefs, &CallPrefsController::changed, this, &CallSettingsController::changed);
    // pushToTalkSummary is built from the installed strings, so it has to be read again when they
    // change, even though no preference did.
    connect(&Strings::installed(), &ObservableBase::changed, this, &CallSettingsController::changed);
    // The switch then shows what the store holds for this run; the user learns that it will not last.
    connect(&_prefs, &PrefsHolder::saveFailed, this, [this](const QString& reason) {
        const QString message = CallStrings().settingNotSaved(reason);
        _overlays.showErrorSnack(std::make_exception_ptr(Error(message)), message);
    });
}

bool CallSettingsController::cameraOnForVideo() const {
    return _prefs.prefs().cameraOnForVideo;
}

void CallSettingsController::setCameraOnForVideo(bool on) {
    _prefs.setCameraOnForVideo(on);
}

bool CallSettingsController::noiseSuppression() const {
    return _prefs.prefs().noiseSuppression;
}

void CallSettingsController::setNoiseSuppression(bool on) {
    _prefs.setNoiseSuppression(on);
}

bool CallSettingsController::echoCancellation() const {
    return _prefs.prefs().echoCancellation;
}

void CallSettingsController::setEchoCancellation(bool on) {
    _prefs.setEchoCancellation(on);
}

bool CallSettingsController::ringtone() const {
    return _prefs.prefs().ringtone;
}

void CallSettingsController::setRingtone(bool on) {
    _prefs.setRingtone(on);
}

bool CallSettingsController::voiceSounds() const {
    return _prefs.prefs().voiceSounds;
}

void CallSettingsController::setVoiceSounds(bool on) {
    _prefs.setVoiceSounds(on);
}

bool CallSettingsController::remoteControl() const {
    return _prefs.prefs().remoteControl;
}

void CallSettingsController::setRemoteControl(bool on) {
    _prefs.setRemoteControl(on);
}

QString CallSettingsController::pushToTalkSummary() const {
    const std::optional<int> key = _prefs.prefs().pushToTalkKey;
    return key ? CallStrings().pushToTalkOn(pushToTalkKeyLabel(*key, Strings::current()))
               : CallStrings().pushToTalkOff();
}

Detached CallSettingsController::choosePushToTalkKey() {
    // Shared ownership keeps the dialog's controller alive in this coroutine, so its result can
    // still be read after the dialog is gone.
    const auto dialog = std::make_shared<KeyCaptureController>();
    co_await _overlays.showDialog(View(views::call::ui::KeyCaptureDialog, dialog));
    // Only the outer optional is tested. Empty means cancelled and leaves the stored key alone;
    // set with nothing inside, as turnOff() leaves it, stores "no key"; set with a key id stores
    // that id.
    if (const auto& result = dialog->result()) _prefs.setPushToTalkKey(*result);
}

}  // namespace ostrel::call
