#pragma once

#include <functional>
#include <optional>

#include "base/observable.h"
#include "core/l10n/catalogue.h"
#include "core/overlays/overlay_controller.h"
#include "features/settings/security/sessions/session_row.h"

namespace ostrel {

enum class SessionAction { rename, signOut, verify };

/// The sheet with a session's facts, from which the user picks what to do with it.
class SessionSheetController : public ostrel::OverlayController {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(ostrel::SessionRow session READ session NOTIFY sessionChanged FINAL)

public:
    /// Makes the session's row in a language; asked again when the language changes while the sheet is open.
    using RowIn = std::function<SessionRow(Strings strings)>;

    explicit SessionSheetController(RowIn rowIn) : _rowIn(std::move(rowIn)) {
        connect(&Strings::installed(), &ObservableBase::changed, this,
                &SessionSheetController::sessionChanged);
    }

    SessionRow session() const { return _rowIn(Strings::current()); }

    Q_INVOKABLE void rename() { pick(SessionAction::rename); }
    Q_INVOKABLE void signOut() { pick(SessionAction::signOut); }
    Q_INVOKABLE void verify() { pick(SessionAction::verify); }

    std::optional<SessionAction> picked() const { return _picked; }

signals:
    void sessionChanged();

private:
    void pick(SessionAction action) {
        _picked = action;
        close();
    }

    RowIn _rowIn;
    std::optional<SessionAction> _picked;
};

}  // namespace ostrel
