/*
 * Keeps a text value with its selection and mirrors it in a QML text editor, if one is attached.
 * User edits arrive through the editor's signals and `readEditor`; changes from code go through
 * `setValue`, which writes to the editor and then reads it back. Both paths end in `adopt`, which
 * stores the value and emits signals only if it differs. An unfinished input method composition is
 * committed before the value is changed or submitted, so that its text is not left out.
 */
#include "features/chat/composer/composer_field.h"

#include <private/qquicktextedit_p.h>

#include <QGuiApplication>
#include <QQuickTextDocument>
#include <QScopedValueRollback>
#include <QTextCursor>

#include "base/observable.h"
#include "core/prefs/chat_prefs.h"
#include "features/chat/composer/key_map.h"

namespace ostrel {
namespace {

QString withLineFeeds(QString text) {
    return text.replace("\r\n", "\n")
        .replace(u'\r', u'\n')
        .replace(QChar::ParagraphSeparator, u'\n')
        .replace(QChar::LineSeparator, u'\n');
}

QTextDocument& documentOf(QQuickTextEdit& editor) {
    return *editor.textDocument()->textDocument();
}

/// Turns the document's text, `before`, into `after` by replacing only what differs.
void editDocument(QTextDocument& document, QStringView before, QStringView after) {
    // Changing "abcd" to "abXd" gives a head of 2 and a tail of 1, so only "c" is replaced. Where
    // the common part would end inside a surrogate pair, it is shortened by one, so that no half
    // character is left behind.
    qsizetype head = std::ranges::mismatch(before, after).in1 - before.begin();
    if (head > 0 && before[head - 1].isHighSurrogate()) --head;
    before = before.sliced(head);
    after = after.sliced(head);
    qsizetype tail =
        std::mismatch(before.rbegin(), before.rend(), after.rbegin(), after.rend()).first - before.rbegin();
    if (tail > 0 && before[before.size() - tail].isLowSurrogate()) --tail;

    QTextCursor cursor(&document);
    cursor.setPosition(static_cast<int>(head));
    cursor.setPosition(static_cast<int>(head + before.size() - tail), QTextCursor::KeepAnchor);
    // The edit block makes removal and insertion a single undo step.
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    cursor.insertText(after.chopped(tail).toString());
    cursor.endEditBlock();
}

}  // namespace

ComposerField::ComposerField(const ChatPrefsController& prefs) : _prefs(prefs) {}

ComposerField::~ComposerField() = default;

void ComposerField::attach(QQuickItem* editor) {
    // An editor attached earlier must stop reporting here, or two editors would feed the same
    // value.
    if (_editor) {
        _editor->disconnect(this);
        _editor->removeEventFilter(this);
    }
    _editor = qobject_cast<QQuickTextEdit*>(editor);
    if (!_editor) return;

    // The stored value is written before the signals are connected, so filling the editor is not
    // taken for the user's typing.
    _editor->setText(_value.text);
    _editor->select(static_cast<int>(_value.anchor), static_cast<int>(_value.caret));
    _editor->installEventFilter(this);
    for (const auto signal : {&QQuickTextEdit::textChanged, &QQuickTextEdit::cursorPositionChanged,
                              &QQuickTextEdit::selectedTextChanged})
        connect(_editor, signal, this, &ComposerField::readEditor);
    connect(_editor, &QQuickItem::activeFocusChanged, this, [this](bool focused) {
        if (focused) emit focusGained();
    });
}

void ComposerField::setValue(const TextValue& value) {
    // Without an editor the value is just kept; `attach` shows it later.
    if (!_editor) return adopt(value);
    commitComposition();
    writeToEditor(value);
    readEditor();
}

void ComposerField::insertAtCaret(const QString& text) {
    // Must come before `_value` is read in the next line. The commit inside `setValue` would be
    // too late, as the new value would already have been built without the composed text.
    commitComposition();
    setValue(withTextAtCursor(_value, withLineFeeds(text)));
}

void ComposerField::clear() {
    setValue({});
    // Otherwise undo could bring the cleared text back.
    if (_editor) documentOf(*_editor).clearUndoRedoStacks();
}

void ComposerField::focus() {
    if (_editor) _editor->forceActiveFocus();
}

void ComposerField::submit() {
    commitComposition();
    emit submitted();
}

bool ComposerField::eventFilter(QObject*, QEvent* event) {
    return event->type() == QEvent::KeyPress && handleKey(*static_cast<QKeyEvent*>(event));
}

bool ComposerField::handleKey(const QKeyEvent& event) {
    if (event.isAutoRepeat()) return false;
    const EnterKey enter = _prefs.prefs().enterToSend ? EnterKey::sends : EnterKey::breaksLine;
    const ComposerCommand command = composerCommandFor(event.keyCombination(), enter);
    const bool isEnter = command == ComposerCommand::send || command == ComposerCommand::newline;
    // While text is being composed, Enter only finishes the composition. The key is consumed, so
    // it neither sends nor breaks the line.
    if (isEnter && _editor->isInputMethodComposing()) {
        commitComposition();
        return true;
    }

    switch (command) {
        // False passes the key on to the editor; the handled commands return true and keep it from
        // acting a second time.
        case ComposerCommand::none: return false;
        case ComposerCommand::toggleCodeMode: emit codeShortcutPressed(); break;
        case ComposerCommand::paste: _paste ? _paste() : _editor->paste(); break;
        case ComposerCommand::send: submit(); break;
        case ComposerCommand::newline: setValue(withNewlineAtCursor(_value)); break;
    }
    return true;
}

void ComposerField::commitComposition() {
    if (_editor && _editor->isInputMethodComposing()) QGuiApplication::inputMethod()->commit();
}

void ComposerField::writeToEditor(const TextValue& value) {
    // Editing and selecting make the editor signal in between. The flag has `readEditor` ignore
    // those half-finished states, and `setValue` reads once at the end.
    const QScopedValueRollback writing(_writing, true);
    // The positions are computed from `_value.text`, so it must still match the document at this
    // point.
    editDocument(documentOf(*_editor), _value.text, value.text);
    // `select` ignores a range that lies outside the text, so both ends are limited to its length.
    const auto inText = [&](qsizetype position) { return std::min(int(position), _editor->length()); };
    _editor->select(inText(value.anchor), inText(value.caret));
}

void ComposerField::readEditor() {
    if (_writing) return;
    // The editor's own `text` turns non-breaking spaces into ordinary ones.
    const QString text = withLineFeeds(documentOf(*_editor).toRawText());
    const auto inText = [&](qsizetype position) { return std::min(position, text.size()); };
    const int caret = _editor->cursorPosition();
    const int start = _editor->selectionStart();
    const int end = _editor->selectionEnd();
    // The editor reports only an ordered range, so the anchor is the end away from the caret: with
    // 3 to 7 selected and the caret at 3, it is 7.
    const int anchor = _editor->selectedText().isEmpty() ? caret : caret == start ? end : start;
    adopt({text, inText(anchor), inText(caret)});
}

void ComposerField::adopt(TextValue value) {
    if (!assign(_value, std::move(value))) return;
    // Updated before `changed` goes out, so its listeners find the new state. Text of nothing but
    // spaces counts as none.
    if (assign(_hasText, !QStringView(_value.text).trimmed().isEmpty())) emit hasTextChanged();
    emit changed();
}

}  // namespace ostrel
