#pragma once

#include <QPointer>
#include <QQmlParserStatus>
#include <QQuickItem>

#include "base/clock.h"

namespace ostrel {

/// Blinks the cursor of a `TextEdit` or `TextInput` for a while after each change and then keeps it lit, as
/// desktops do: every blink draws the whole window again, which a window that is left open all day must not
/// do twice a second. It takes the place of the editor's own blinking, which it turns off; `TextCursor` shows
/// it.
class CursorBlink : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QQuickItem* editor READ editor WRITE setEditor NOTIFY editorChanged FINAL)
    /// Whether the cursor is shown now: the editor has the focus, and the blink is not in its dark half.
    Q_PROPERTY(bool isLit READ isLit NOTIFY isLitChanged FINAL)

public:
    explicit CursorBlink(QObject* parent = nullptr);

    QQuickItem* editor() const { return _editor; }
    void setEditor(QQuickItem* editor);
    bool isLit() const { return _isLit; }

    void classBegin() override {}
    void componentComplete() override;

signals:
    void editorChanged();
    void isLitChanged();

private slots:
    /// Lights the cursor and blinks anew, as after a key or a click.
    void restart();
    void keepEditorFromBlinking();

private:
    void setLit(bool isLit);

    Clock* _clock = nullptr;
    std::optional<Timer> _blinking;
    QPointer<QQuickItem> _editor;
    QMetaObject::Connection _editorConnections[4];
    Duration _blinkedFor{0};
    bool _isLit = false;
};

}  // namespace ostrel
