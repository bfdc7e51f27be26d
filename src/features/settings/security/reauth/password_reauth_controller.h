/*
 * Holds the texts of a password dialog and the password typed into it. The opener passes the texts
 * as functions, waits for the dialog to close and then reads the password, where empty stands for
 * a dismissal.
 */
#pragma once

#include <functional>

#include "base/observable.h"
#include "core/l10n/catalogue.h"
#include "core/overlays/overlay_controller.h"

namespace ostrel {

/// The dialog that asks for the account's password.
class PasswordReauthController : public ostrel::OverlayController {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(QString title READ title NOTIFY textsChanged FINAL)
    Q_PROPERTY(QString message READ message NOTIFY textsChanged FINAL)
    Q_PROPERTY(QString userId MEMBER _userId CONSTANT FINAL)

public:
    /// `title` and `message` in the window's language.
    PasswordReauthController(std::function<QString(Strings)> title, std::function<QString(Strings)> message,
                             QString userId)
        : _title(std::move(title)), _message(std::move(message)), _userId(std::move(userId)) {
        // The texts are not cached: the signal makes QML read the properties again, and the
        // getters then call the stored functions with the current strings.
        connect(&Strings::installed(), &ObservableBase::changed, this,
                &PasswordReauthController::textsChanged);
    }

    QString title() const { return _title(Strings::current()); }
    QString message() const { return _message(Strings::current()); }

    Q_INVOKABLE void submit(const QString& password) {
        _password = password;
        // An empty submission keeps the dialog open, since closing with it would look like a
        // dismissal. The password is stored first, so it is there when the opener resumes.
        if (!password.isEmpty()) close();
    }
    /// Exactly as typed; empty if the dialog was dismissed.
    const QString& password() const { return _password; }

signals:
    void textsChanged();

private:
    std::function<QString(Strings)> _title;
    std::function<QString(Strings)> _message;
    QString _userId;
    QString _password;
};

}  // namespace ostrel
