#pragma once

#include <functional>

#include "base/task.h"
#include "core/bridges/bridge_network.h"
#include "core/l10n/catalogue.h"
#include "core/overlays/overlay_controller.h"
#include "matrix/forward.h"

namespace ostrel {

/// The offer of a free account on the operator's server, for a network that the user's own server does not
/// connect. It closes once the account exists, or when the user would rather fill in the form.
class InstantAccountOffer : public ostrel::OverlayController {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(QString explanation READ explanation NOTIFY changed FINAL)
    Q_PROPERTY(QString disclosure READ disclosure NOTIFY changed FINAL)
    Q_PROPERTY(QString label READ label CONSTANT FINAL)
    Q_PROPERTY(bool accepted MEMBER _accepted NOTIFY changed FINAL)
    Q_PROPERTY(bool termsError MEMBER _termsError NOTIFY changed FINAL)
    Q_PROPERTY(bool busy MEMBER _busy NOTIFY changed FINAL)
    Q_PROPERTY(QString error READ error NOTIFY changed FINAL)

public:
    enum class Choice { created, manual };

    struct Actions {
        std::function<Task<matrix::Client*>()> create;
        std::function<void()> openTerms;
        std::function<void()> openPrivacy;
    };

    /// `disclosure` in the window's language.
    InstantAccountOffer(BridgeNetwork network, bool firstRun, std::function<QString(Strings)> disclosure,
                        Actions actions);

    QString explanation() const;
    QString disclosure() const { return _disclosure(Strings::current()); }
    /// Why the account could not be made, in the window's language; empty before a failure.
    QString error() const;
    QString label() const { return infoOf(_network).label; }
    /// None while the sheet was dismissed.
    std::optional<Choice> choice() const { return _choice; }

    Q_INVOKABLE void setAccepted(bool accepted);
    Q_INVOKABLE void connectNetwork();
    Q_INVOKABLE void chooseMyself();
    Q_INVOKABLE void openTerms() { _actions.openTerms(); }
    Q_INVOKABLE void openPrivacy() { _actions.openPrivacy(); }

signals:
    void changed();

private:
    Task<> create();

    const BridgeNetwork _network;
    const bool _firstRun;
    const std::function<QString(Strings)> _disclosure;
    Actions _actions;
    bool _accepted = false;
    bool _termsError = false;
    bool _busy = false;
    std::exception_ptr _failure;
    std::optional<Choice> _choice;
};

}  // namespace ostrel
