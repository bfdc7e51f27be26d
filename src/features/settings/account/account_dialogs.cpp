/*
 * Holds the logic behind the account page's dialogs: confirming a deactivation, choosing a
 * password, and following and summing up an export. Each controller keeps its state in members,
 * announces changes by signal so that the view reads them again, and records its result before it
 * closes.
 */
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
    // Checked here too, so the choice cannot be set while the typed text differs from the user id.
    if (!canDeactivate()) return;
    _choice = DeactivateChoice{.erase = _erase};
    close();
}

SetOwnPasswordController::SetOwnPasswordController(QString userId, Change change, Clipboard& clipboard)
    : _userId(std::move(userId)), _change(std::move(change)), _clipboard(clipboard) {
    // The error text is built on each read, so a language change only has to announce it again.
    connect(&Strings::installed(), &ObservableBase::changed, this, &SetOwnPasswordController::changed);
}

QString SetOwnPasswordController::errorText() const {
    const AccountStrings texts;
    switch (_problem) {
        case Problem::none: return {};
        case Problem::tooShort: return texts.passwordTooShort();
        case Problem::differ: return texts.passwordsDiffer();
        case Problem::notSaved: return texts.passwordNotSaved();
    }
    return {};
}

Detached SetOwnPasswordController::save(QString password, QString repeat) {
    if (_busy) co_return;
    // Length is counted in UTF-16 units: 7 are refused, 8 pass.
    if (password.size() < kMinimumLength) co_return setProblem(Problem::tooShort);
    if (repeat != password) co_return setProblem(Problem::differ);
    // Set before setProblem, whose signal announces the busy flag as well. From here on the dialog
    // cannot be dismissed, and a second save returns at once.
    _busy = true;
    setProblem(Problem::none);
    try {
        co_await _change(password);
    } catch (const std::exception&) {
        qWarning().noquote() << "Ostrel: setting own password failed (" +
                                    errorMessage(std::current_exception()) + ")";
        // Cleared before setProblem for the same reason, so the view unlocks as the error appears.
        _busy = false;
        setProblem(Problem::notSaved);
        co_return;
    }
    _saved = true;
    close();
}

void SetOwnPasswordController::copyUserId() {
    _clipboard.setText(_userId);
}

void SetOwnPasswordController::setProblem(Problem problem) {
    _problem = problem;
    emit changed();
}

ExportSummaryController::ExportSummaryController(std::function<QString(Strings)> summary)
    : _summary(std::move(summary)) {
    connect(&Strings::installed(), &ObservableBase::changed, this, &ExportSummaryController::summaryChanged);
}

ExportProgressController::ExportProgressController(Job& job) : _job(&job) {
    // The end of the job, however it comes about, is what closes the dialog.
    connect(&job, &QObject::destroyed, this, &OverlayController::close);
}

void ExportProgressController::cancel() {
    // Does not close the dialog itself. The pointer is null once the job is destroyed, so a late
    // press does nothing.
    if (_job) _job->stop();
}

}  // namespace ostrel
