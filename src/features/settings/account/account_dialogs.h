#pragma once

#include <functional>

#include <QPointer>

#include "base/task.h"
#include "core/jobs/jobs.h"
#include "core/l10n/catalogue.h"
#include "core/overlays/overlay_controller.h"

namespace ostrel {

class Clipboard;

/// What the deactivation dialog answers: whether the server is asked to hide the account's messages.
struct DeactivateChoice {
    bool erase = false;
};

/// The controller of `views::settings::DeactivateAccountDialog`, the last warning before the account goes:
/// "Deactivate" waits for the user id, typed exactly.
class DeactivateDialogController : public ostrel::OverlayController {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(QString userId READ userId CONSTANT FINAL)
    /// White space is dropped as it arrives.
    Q_PROPERTY(QString confirmation READ confirmation WRITE setConfirmation NOTIFY changed FINAL)
    Q_PROPERTY(bool erase MEMBER _erase NOTIFY changed FINAL)
    Q_PROPERTY(bool canDeactivate READ canDeactivate NOTIFY changed FINAL)

public:
    explicit DeactivateDialogController(QString userId) : _userId(std::move(userId)) {}

    const QString& userId() const { return _userId; }
    const QString& confirmation() const { return _confirmation; }
    void setConfirmation(const QString& text);
    bool canDeactivate() const { return _confirmation == _userId; }

    Q_INVOKABLE void confirm();

    /// Absent unless "Deactivate" was pressed.
    const std::optional<DeactivateChoice>& choice() const { return _choice; }

signals:
    void changed();

private:
    QString _userId;
    QString _confirmation;
    bool _erase = false;
    std::optional<DeactivateChoice> _choice;
};

/// The controller of `views::settings::SetOwnPasswordDialog`, where the user of an account that Ostrel
/// created chooses a password of their own. It stays open, with its error, until the server has taken one.
class SetOwnPasswordController : public ostrel::OverlayController {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(QString userId MEMBER _userId CONSTANT FINAL)
    Q_PROPERTY(bool busy MEMBER _busy NOTIFY changed FINAL)
    /// Empty unless the last attempt failed.
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed FINAL)

public:
    /// Makes the change on the server.
    using Change = std::function<Task<>(QString password)>;

    static constexpr int kMinimumLength = 8;

    SetOwnPasswordController(QString userId, Change change, Clipboard& clipboard);

    bool isDismissible() const override { return !_busy; }

    /// Both exactly as typed.
    Q_INVOKABLE Detached save(QString password, QString repeat);
    Q_INVOKABLE void copyUserId();

    bool isSaved() const { return _saved; }
    /// In the window's language.
    QString errorText() const;

signals:
    void changed();

private:
    enum class Problem { none, tooShort, differ, notSaved };

    void setProblem(Problem problem);

    QString _userId;
    Change _change;
    Clipboard& _clipboard;
    bool _busy = false;
    bool _saved = false;
    Problem _problem = Problem::none;
};

/// The controller of `views::settings::ExportProgressDialog`, which follows an export of all communication
/// until its job ends. Only Cancel closes it earlier, by stopping the job.
class ExportProgressController : public ostrel::OverlayController {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(ostrel::Job* job READ job CONSTANT FINAL)

public:
    explicit ExportProgressController(Job& job);

    Job* job() const { return _job; }
    bool isDismissible() const override { return false; }

    Q_INVOKABLE void cancel();

private:
    QPointer<Job> _job;
};

/// The controller of `views::settings::ExportSummaryDialog`, which tells what the export wrote, and where.
class ExportSummaryController : public ostrel::OverlayController {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(QString summary READ summary NOTIFY summaryChanged FINAL)

public:
    /// `summary` in the window's language.
    explicit ExportSummaryController(std::function<QString(Strings)> summary);

    QString summary() const { return _summary(Strings::current()); }

signals:
    void summaryChanged();

private:
    std::function<QString(Strings)> _summary;
};

}  // namespace ostrel
