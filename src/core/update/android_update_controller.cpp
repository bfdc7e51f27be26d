/*
 * Passes the dialog's buttons on to the flow and answers each change of the flow's state with
 * either a refresh of the content or the closing of the dialog.
 */
#include "core/update/android_update_controller.h"

namespace ostrel {

AndroidUpdateController::AndroidUpdateController(std::unique_ptr<AndroidUpdateFlow> flow)
    : _flow(std::move(flow)) {
    connect(_flow.get(), &AndroidUpdateFlow::changed, this,
            [this] { _flow->state().phase == AndroidUpdatePhase::cancelled ? close() : emit changed(); });
}

AndroidUpdateContent AndroidUpdateController::content() const {
    return contentFor(_flow->state(), _flow->release().version, Strings::current());
}

void AndroidUpdateController::dismiss() {
    // Does not close by itself: once the flow reaches cancelled, the handler connected in the
    // constructor does.
    _flow->cancel();
}

void AndroidUpdateController::proceed() {
    _flow->state().phase == AndroidUpdatePhase::needsPermission ? _flow->openPermissionSettings()
                                                                : _flow->start();
}

void AndroidUpdateController::openDownloadPage() {
    _wantsDownloadPage = true;
    close();
}

}  // namespace ostrel
