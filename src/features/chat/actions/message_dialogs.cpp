/*
 * Opens the dialogs that ask for a reason or show a text, and lays out JSON for reading. Each
 * dialog shares a controller with its view: the view calls it, and the function that opened the
 * dialog can read the answer from it after the wait.
 */
#include "features/chat/actions/message_dialogs.h"

#include "core/overlays/overlays.h"
#include "features/chat/actions/action_strings.h"
#include "matrix/event.h"
#include "platform/clipboard.h"
#include "views/chat/actions.h"

namespace ostrel {
namespace {

using Look = TextDialogController::Look;

Task<std::optional<QString>> askReason(Overlays& overlays, ViewName component) {
    // Held here as well as by the view, so that the reason can still be read after the dialog has
    // closed. Without a call of `confirm` it is none.
    const auto controller = std::make_shared<ReasonDialogController>();
    co_await overlays.showDialog(View(component, controller));
    co_return controller->reason();
}

Task<> showTextDialog(Overlays& overlays, Clipboard& clipboard, const QString& title, const QString& text,
                      Look look) {
    return overlays.showDialog(View(views::chat::actions::MessageTextDialog,
                                    std::make_shared<TextDialogController>(clipboard, title, text, look)));
}

// Writes `value` at the current position; `lineBreak` is a newline plus the indentation of the
// enclosing level, and grows by two blanks per level. An object with `a` set to the list of 1 puts
// `a` after two blanks and 1 after four.
void appendIndented(JsonView value, const QByteArray& lineBreak, QByteArray& text) {
    // Scalars and empty containers stay on one line. This also ensures that the `chop` below finds
    // a comma to remove.
    if (value.size() == 0) {
        text += value.serialize();
        return;
    }
    const QByteArray inner = lineBreak + "  ";
    text += value.isObject() ? '{' : '[';
    for (const auto& [key, member] : value.members()) {
        // Serializing the key quotes and escapes it.
        text += inner + Json(key).serialize() + ": ";
        appendIndented(member, inner, text);
        text += ',';
    }
    for (const JsonView element : value.elements()) {
        text += inner;
        appendIndented(element, inner, text);
        text += ',';
    }
    text.chop(1);
    text += lineBreak + (value.isObject() ? '}' : ']');
}

}  // namespace

Task<std::optional<QString>> askDeleteReason(Overlays& overlays) {
    return askReason(overlays, views::chat::actions::DeleteMessageDialog);
}

Task<std::optional<QString>> askReportReason(Overlays& overlays) {
    return askReason(overlays, views::chat::actions::ReportMessageDialog);
}

Task<> showEventSource(Overlays& overlays, Clipboard& clipboard, const matrix::Event& event) {
    return showTextDialog(overlays, clipboard, ActionStrings().messageSource(), indentedJson(event.toJson()),
                          Look::code);
}

Task<> showSelectTextDialog(Overlays& overlays, Clipboard& clipboard, const QString& text) {
    return showTextDialog(overlays, clipboard, ActionStrings().selectText(), text, Look::prose);
}

QString indentedJson(JsonView value) {
    QByteArray text;
    appendIndented(value, "\n", text);
    return QString::fromUtf8(text);
}

void ReasonDialogController::confirm(const QString& reason) {
    // Set before `close`, which ends the wait in `askReason`. A reason of blanks becomes an empty
    // one, which still counts as confirmed.
    _reason = reason.trimmed();
    close();
}

void TextDialogController::copyAndClose() {
    _clipboard.setText(_text);
    close();
}

}  // namespace ostrel
