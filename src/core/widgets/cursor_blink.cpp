#include "core/widgets/cursor_blink.h"

#include <QGuiApplication>
#include <QStyleHints>

#include "core/view/qml_scope.h"

namespace ostrel {
namespace {

/// As long as desktops blink a cursor after the last key before they leave it lit.
constexpr Duration kBlinkingFor = 5s;

/// The system's time for one blink, which these cursors follow. A text editor of Qt blinks its own cursor for
/// as long as it has the focus, and it redraws the window at every blink even where a delegate draws the
/// cursor; only a flash time of zero keeps it still. So the first of these cursors takes the system's time
/// for itself and sets Qt's to zero, before its editor starts to blink: every field's cursor then stays lit,
/// and these blink for a while after each change.
Duration systemBlink() {
    static const Duration blink = [] {
        QStyleHints* hints = QGuiApplication::styleHints();
        const Duration time(hints->cursorFlashTime());
        hints->setCursorFlashTime(0);
        return time;
    }();
    return blink;
}

}  // namespace

CursorBlink::CursorBlink(QObject* parent) : QObject(parent) {
    systemBlink();
}

void CursorBlink::componentComplete() {
    _clock = &scopeOf(*qmlEngine(this)).get(clockProvider);
    _blinking.emplace(*_clock);
    restart();
}

void CursorBlink::setEditor(QQuickItem* editor) {
    if (editor == _editor) return;
    for (auto& connection : _editorConnections) disconnect(connection);
    _editor = editor;
    if (editor) {
        // Both kinds of editor have these signals, but no common class that declares them.
        _editorConnections[0] = connect(editor, SIGNAL(cursorPositionChanged()), this, SLOT(restart()));
        _editorConnections[1] = connect(editor, SIGNAL(textChanged()), this, SLOT(restart()));
        _editorConnections[2] = connect(editor, &QQuickItem::activeFocusChanged, this, &CursorBlink::restart);
        // Later, since a field that takes the focus shows its cursor first and then starts to blink it.
        _editorConnections[3] = connect(editor, SIGNAL(cursorVisibleChanged(bool)), this,
                                        SLOT(keepEditorFromBlinking()), Qt::QueuedConnection);
        keepEditorFromBlinking();
    }
    emit editorChanged();
    restart();
}

void CursorBlink::keepEditorFromBlinking() {
    // The editor's own cursor is off whenever it is not visible, and with it the timer that blinks it.
    if (_editor && _editor->property("cursorVisible").toBool()) _editor->setProperty("cursorVisible", false);
}

void CursorBlink::restart() {
    if (!_blinking) return;
    const bool isFocused = _editor && _editor->hasActiveFocus();
    setLit(isFocused);
    _blinkedFor = 0ms;
    const Duration half = systemBlink() / 2;
    if (!isFocused || half <= 0ms) return _blinking->stop();
    _blinking->startRepeating(half, [this, half] {
        _blinkedFor += half;
        // It ends lit.
        if (_blinkedFor >= kBlinkingFor && _isLit) return _blinking->stop();
        setLit(!_isLit);
    });
}

void CursorBlink::setLit(bool isLit) {
    if (isLit == _isLit) return;
    _isLit = isLit;
    emit isLitChanged();
}

}  // namespace ostrel
