#pragma once

#include "core/overlays/overlay_controller.h"

namespace ostrel {

/// The dialog that asks for the account's password.
class PasswordReauthController : public ostrel::OverlayController {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(QString title MEMBER _title CONSTANT FINAL)
    Q_PROPERTY(QString message MEMBER _message CONSTANT FINAL)
    Q_PROPERTY(QString userId MEMBER _userId CONSTANT FINAL)

public:
    PasswordReauthController(QString title, QString message, QString userId)
        : _title(std::move(title)), _message(std::move(message)), _userId(std::move(userId)) {}

    Q_INVOKABLE void submit(const QString& password) {
        _password = password;
        if (!password.isEmpty()) close();
    }

    /// Exactly as typed; empty if the dialog was dismissed.
    const QString& password() const { return _password; }

private:
    QString _title;
    QString _message;
    QString _userId;
    QString _password;
};

}  // namespace ostrel
