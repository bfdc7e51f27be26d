#pragma once

#include "base/task.h"
#include "core/l10n/catalogue.h"
#include "core/overlays/overlay_controller.h"
#include "matrix/forward.h"

namespace ostrel {

class Overlays;

enum class VerificationOrigin { here, incoming };

/// Follows the verification in a sheet, and finishes when that has closed. Closing it early cancels.
Task<> showVerificationSheet(Overlays& overlays, std::shared_ptr<matrix::Verification> verification,
                             VerificationOrigin origin = VerificationOrigin::here);

/// Why a verification has ended, by its cancel code.
QString verificationCancelReason(const QString& code, Strings strings);

class VerificationSheetController : public ostrel::OverlayController {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(Stage stage READ stage NOTIFY changed FINAL)
    Q_PROPERTY(bool busy MEMBER _busy NOTIFY busyChanged FINAL)
    Q_PROPERTY(QString requestText READ requestText NOTIFY changed FINAL)
    Q_PROPERTY(QVariantList emoji READ emoji NOTIFY changed FINAL)
    Q_PROPERTY(QString numbers READ numbers NOTIFY changed FINAL)
    Q_PROPERTY(QString cancelReason READ cancelReason NOTIFY changed FINAL)

public:
    enum class Stage { waiting, incomingRequest, chooseMethod, compare, unlockStorage, verified, cancelled };
    Q_ENUM(Stage)

    VerificationSheetController(Overlays& overlays, std::shared_ptr<matrix::Verification> verification);

    Stage stage() const { return _stage; }
    /// Who asks, from which device if that is known.
    QString requestText() const;
    /// Of `SasEmoji`; empty if the other side can only show `numbers`.
    QVariantList emoji() const;
    QString numbers() const;
    QString cancelReason() const;

    Q_INVOKABLE void accept();
    Q_INVOKABLE void decline();
    Q_INVOKABLE void start();
    Q_INVOKABLE void confirmMatch();
    Q_INVOKABLE void rejectMatch();
    Q_INVOKABLE void skipUnlocking();
    Q_INVOKABLE void cancel();

signals:
    void changed();
    void busyChanged();

private:
    enum class Then { stay, close };

    Detached act(std::function<Task<>(matrix::Verification&)> step, Then then = Then::stay);
    void follow();

    Overlays& _overlays;
    std::shared_ptr<matrix::Verification> _verification;
    Stage _stage = Stage::waiting;
    bool _busy = false;
    /// The user has ended it, and needs no word on the result while the sheet leaves.
    bool _isClosing = false;
};

}  // namespace ostrel
