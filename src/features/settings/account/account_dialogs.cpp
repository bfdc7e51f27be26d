#include "features/settings/account/account_dialogs.h"

#include <QDebug>

#include "base/observable.h"
#include "features/settings/account/account_strings.h"
#include "platform/clipboard.h"

namespace ostrel {

void DeactivateDialogController::setConfirmation(const QString& text) {
    QString typed = text;
    typed.removeIf([](QChar c) { return c.isSpace(); });
    if (!assign(_confirmation, typed)) return;
    emit changed();
}

void DeactivateDialogController::confirm() {
    if (!canDeactivate()) return;
    _choice = DeactivateChoice{.erase = _erase};
    close();
}

Detached SetOwnPasswordController::save(QString password, QString repeat) {
    if (_busy) co_return;
    const AccountStrings texts;
    if (password.size() < kMinimumLength) co_return setError(texts.passwordTooShort());
    if (repeat != password) co_return setError(texts.passwordsDiffer());
    _busy = true;
    setError({});
    try {
        co_await _change(password);
    } catch (const std::exception&) {
        qWarning().noquote() << "Ostrel: setting own password failed (" +
                                    errorMessage(std::current_exception()) + ")";
        _busy = false;
        setError(texts.passwordNotSaved());
        co_return;
    }
    _saved = true;
    close();
}

void SetOwnPasswordController::copyUserId() {
    _clipboard.setText(_userId);
}

void SetOwnPasswordController::setError(QString text) {
    _errorText = std::move(text);
    emit changed();
}

ExportProgressController::ExportProgressController(Job& job) : _job(&job) {
    connect(&job, &QObject::destroyed, this, &OverlayController::close);
}

void ExportProgressController::cancel() {
    if (_job) _job->stop();
}

}  // namespace ostrel
