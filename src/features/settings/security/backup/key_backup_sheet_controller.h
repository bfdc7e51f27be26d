#pragma once

#include <variant>

#include "base/task.h"
#include "core/overlays/overlay_controller.h"
#include "matrix/forward.h"

namespace ostrel {

class Clipboard;
class Overlays;

/// Opens the sheet that sets up, or takes over, the account's key safety, and finishes when it has closed.
/// However the run ends, a recovery key that it made has been shown by then.
Task<> showKeyBackupSheet(Overlays& overlays, Clipboard& clipboard, matrix::Crypto& crypto);

/// Drives a `matrix::Bootstrap`: it answers the questions in favour of what the account already has, and
/// leaves to the user only whether to create a recovery key and what the existing one is.
class KeyBackupSheetController : public ostrel::OverlayController {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(Stage stage READ stage NOTIFY changed FINAL)
    Q_PROPERTY(bool busy MEMBER _busy NOTIFY changed FINAL)
    Q_PROPERTY(QString error READ error NOTIFY changed FINAL)
    Q_PROPERTY(QString explanation READ explanation NOTIFY changed FINAL)
    Q_PROPERTY(QString recoveryKey READ recoveryKey NOTIFY changed FINAL)

public:
    enum class Stage {
        progress,
        create,
        askKey,
        done,
        failed,
        /// The sheet was closed early, and is back only to show the new key.
        keyOnly,
    };
    Q_ENUM(Stage)

    KeyBackupSheetController(Overlays& overlays, Clipboard& clipboard);

    Stage stage() const { return _stage; }
    /// A new key from the moment it exists; a typed one only at the end.
    QString recoveryKey() const;
    /// The latest failure, in the window's language; it stays while the sheet is open.
    QString error() const;
    /// What the failed view says of the failure.
    QString explanation() const;

    Detached startBootstrap(matrix::Crypto& crypto);
    /// Gives no more answers, and lets the running step end. Yields whether a new key has yet to be shown.
    Task<bool> stop();

    Q_INVOKABLE void createKey();
    Q_INVOKABLE void unlockExisting(const QString& text);
    Q_INVOKABLE void copyKey();

signals:
    void changed();

private:
    using Step = std::function<Task<>(matrix::Bootstrap&)>;
    /// Whether a step stores something on the server when it succeeds.
    enum class Writes { no, yes };

    void advance();
    Detached run(Step step, Writes writes = Writes::no);
    void showFailure(std::exception_ptr failure);
    void show(Stage stage);

    Overlays& _overlays;
    Clipboard& _clipboard;
    std::shared_ptr<matrix::Bootstrap> _bootstrap;
    Stage _stage = Stage::progress;
    /// A failure told in English in both languages, or one that is described in the window's language.
    std::variant<std::monostate, QString, std::exception_ptr> _error;
    /// A step of this run has stored something, so a refusal now no longer leaves the account as it was.
    bool _hasWritten = false;
    bool _busy = false;
    bool _isStopped = false;
};

}  // namespace ostrel
