/*
 * Implements the controllers behind action lists, confirmations and text prompts. Each stores its
 * result before it asks to be closed, because the opener reads it once the overlay has closed.
 * Those built from functions watch the language and make their texts anew, without touching a
 * result.
 */
#include "core/overlays/standard_overlays.h"

#include "base/observable.h"

namespace ostrel {

ActionSheetController::ActionSheetController(const QList<SheetAction>& actions, QString note)
    : _note(std::move(note)) {
    for (const SheetAction& action : actions) _actions.append(QVariant::fromValue(action));
}

ActionSheetController::ActionSheetController(std::function<QList<SheetAction>(Strings)> actions,
                                             std::function<QString(Strings)> note) {
    Strings::installed().watch(this, [this, actions, note](Strings strings) {
        // The note is optional, and calling an empty `std::function` throws. It is set before
        // `setActions`, whose signal announces both the rows and the note.
        if (note) _note = note(strings);
        setActions(actions(strings));
    });
}

void ActionSheetController::setActions(const QList<SheetAction>& actions) {
    _actions.clear();
    for (const SheetAction& action : actions) _actions.append(QVariant::fromValue(action));
    emit actionsChanged();
}

void ActionSheetController::pick(int index) {
    _picked = index;
    close();
}

ConfirmController::ConfirmController(std::function<ConfirmOptions(Strings)> options) {
    Strings::installed().watch(this, [this, options](Strings strings) {
        _options = options(strings);
        emit optionsChanged();
    });
}

TextPromptController::TextPromptController(std::function<TextPromptOptions(Strings)> options) {
    Strings::installed().watch(this, [this, options](Strings strings) {
        _options = options(strings);
        emit optionsChanged();
    });
}

void ConfirmController::confirm() {
    _confirmed = true;
    close();
}

void TextPromptController::submit(const QString& text) {
    // " a " becomes "a", but an obscured text keeps its blanks unless `trimsObscuredText` is set.
    const QString answer = _options.obscureText && !_options.trimsObscuredText ? text : text.trimmed();
    // Checked after trimming, so a plain text of blanks alone counts as empty and the dialog stays
    // open unless `allowEmpty` is set.
    if (answer.isEmpty() && !_options.allowEmpty) return;
    _answer = answer;
    close();
}

}  // namespace ostrel
