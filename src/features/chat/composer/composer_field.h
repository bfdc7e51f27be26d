#pragma once

#include <functional>

#include <QPointer>
#include <QQmlEngine>

#include "features/chat/composer/text_value.h"

Q_MOC_INCLUDE(<QQuickItem>)

class QKeyEvent;
class QQuickItem;
class QQuickTextEdit;

namespace ostrel {

class ChatPrefsController;

/// The field of a `ComposerBar` as its owner sees it: the text, the selection and the keys that mean more
/// than typing. It can be read and written before the bar exists.
class ComposerField : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(bool hasText READ hasText NOTIFY hasTextChanged)

public:
    explicit ComposerField(const ChatPrefsController& prefs);
    ~ComposerField() override;

    const TextValue& value() const { return _value; }
    const QString& text() const { return _value.text; }
    /// Whether there is more than white space.
    bool hasText() const { return _hasText; }

    /// One step that the user can undo.
    void setValue(const TextValue& value);
    void setText(const QString& text) { setValue(TextValue::withCaretAtEnd(text)); }
    void insertAtCaret(const QString& text);
    /// Also forgets what could be undone.
    void clear();
    void focus();

    /// Runs in place of the editor's own pasting.
    void setPasteHandler(std::function<void()> handler) { _paste = std::move(handler); }

    /// The bar calls it with its `TextEdit`.
    Q_INVOKABLE void attach(QQuickItem* editor);
    /// Asks for the text to be sent, including a word that an input method is still composing.
    Q_INVOKABLE void submit();

signals:
    /// The text or the selection.
    void changed();
    void hasTextChanged();
    void focusGained();
    void submitted();
    void codeShortcutPressed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool handleKey(const QKeyEvent& event);
    void commitComposition();
    void writeToEditor(const TextValue& value);
    void readEditor();
    void adopt(TextValue value);

    const ChatPrefsController& _prefs;
    QPointer<QQuickTextEdit> _editor;
    TextValue _value;
    bool _hasText = false;
    /// The editor reports the steps of a change one by one; only their outcome counts.
    bool _writing = false;
    std::function<void()> _paste;
};

}  // namespace ostrel
