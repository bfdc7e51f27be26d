#pragma once

#include <optional>

#include "core/overlays/overlay_controller.h"
#include "features/settings/security/sessions/session_row.h"

namespace ostrel {

enum class SessionAction { rename, signOut, verify };

/// The sheet with a session's facts, from which the user picks what to do with it.
class SessionSheetController : public ostrel::OverlayController {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(ostrel::SessionRow session MEMBER _session CONSTANT FINAL)

public:
    explicit SessionSheetController(SessionRow session) : _session(std::move(session)) {}

    Q_INVOKABLE void rename() { pick(SessionAction::rename); }
    Q_INVOKABLE void signOut() { pick(SessionAction::signOut); }
    Q_INVOKABLE void verify() { pick(SessionAction::verify); }

    std::optional<SessionAction> picked() const { return _picked; }

private:
    void pick(SessionAction action) {
        _picked = action;
        close();
    }

    SessionRow _session;
    std::optional<SessionAction> _picked;
};

}  // namespace ostrel
