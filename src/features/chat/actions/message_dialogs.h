/*
 * Declares the dialogs of the message actions and the controllers behind them. The functions open
 * a dialog and give a task for its end; the controllers carry the text in or the reason out.
 */
#pragma once

#include <optional>

#include "base/json.h"
#include "base/task.h"
#include "core/overlays/overlay_controller.h"
#include "matrix/forward.h"

namespace ostrel {

class Clipboard;
class Overlays;

/// The trimmed reason, which may be empty; none when the dialog was cancelled.
Task<std::optional<QString>> askDeleteReason(Overlays& overlays);
Task<std::optional<QString>> askReportReason(Overlays& overlays);

Task<> showEventSource(Overlays& overlays, Clipboard& clipboard, const matrix::Event& event);
Task<> showSelectTextDialog(Overlays& overlays, Clipboard& clipboard, const QString& text);

/// With each member and element on a line of its own, indented by two blanks.
QString indentedJson(JsonView value);

// Holds the answer of a reason dialog. Closing without `confirm` leaves it at none, which tells
// cancelling from an empty reason.
class ReasonDialogController : public ostrel::OverlayController {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")

public:
    Q_INVOKABLE void confirm(const QString& reason);
    const std::optional<QString>& reason() const { return _reason; }

private:
    std::optional<QString> _reason;
};

// Title, text and look are fixed at construction, as the `CONSTANT` properties promise to QML; a
// setter would leave bindings stale.
class TextDialogController : public ostrel::OverlayController {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(QString title MEMBER _title CONSTANT FINAL)
    Q_PROPERTY(QString text MEMBER _text CONSTANT FINAL)
    Q_PROPERTY(bool monospace READ isMonospace CONSTANT FINAL)

public:
    // `code` asks for a monospaced font, `prose` does not.
    enum class Look { prose, code };

    TextDialogController(Clipboard& clipboard, QString title, QString text, Look look)
        : _clipboard(clipboard), _title(std::move(title)), _text(std::move(text)), _look(look) {}

    bool isMonospace() const { return _look == Look::code; }
    Q_INVOKABLE void copyAndClose();

private:
    // Not owned, so it must outlive the controller.
    Clipboard& _clipboard;
    QString _title;
    QString _text;
    Look _look;
};

}  // namespace ostrel
