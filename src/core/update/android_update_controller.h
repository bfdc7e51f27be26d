/*
 * Gives the dialog one content value to bind to and the actions of its buttons, while the flow
 * behind them holds the state.
 */
#pragma once

#include "core/overlays/overlay_controller.h"
#include "core/update/android_update_content.h"

namespace ostrel {

/// Connects `AndroidUpdateDialog` with its flow.
class AndroidUpdateController : public OverlayController {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(ostrel::AndroidUpdateContent content READ content NOTIFY changed)

public:
    explicit AndroidUpdateController(std::unique_ptr<AndroidUpdateFlow> flow);

    AndroidUpdateContent content() const;
    bool isDismissible() const override { return false; }
    // Read once the dialog has ended.
    bool wantsDownloadPage() const { return _wantsDownloadPage; }

    /// Cancels what is under way, or else closes.
    Q_INVOKABLE void dismiss();
    Q_INVOKABLE void proceed();
    Q_INVOKABLE void openDownloadPage();

signals:
    void changed();

private:
    // Owned here, so the flow's destructor, which requests a stop, runs with the controller's.
    std::unique_ptr<AndroidUpdateFlow> _flow;
    bool _wantsDownloadPage = false;
};

}  // namespace ostrel
