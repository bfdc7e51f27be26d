/*
 * Colours emoji in text editors, by one of two routes that share emojiFormats. A QQuickTextEdit
 * gets a syntax highlighter on its document, while a QQuickTextInput has its private text layout
 * given the formats by hand as its shown text changes. An item of another type is left as it is.
 */
#include "core/widgets/widget_support.h"

#include <private/qquicktextedit_p.h>
#include <private/qquicktextinput_p_p.h>

#include <QQuickTextDocument>
#include <QSyntaxHighlighter>

#include "core/utils/initials.h"
#include "core/widgets/emoji_text.h"

namespace ostrel {
namespace {

class EmojiHighlighter final : public QSyntaxHighlighter {
public:
    using QSyntaxHighlighter::QSyntaxHighlighter;

protected:
    void highlightBlock(const QString& text) override {
        for (const auto& range : emojiFormats(text)) setFormat(range.start, range.length, range.format);
    }
};

void formatEmoji(QQuickTextInput& input) {
    if (input.isInputMethodComposing()) return;  // the formats are the input method's meanwhile
    QQuickTextInputPrivate& internals = *QQuickTextInputPrivate::get(&input);
    const auto formats = emojiFormats(internals.m_textLayout.text());
    if (formats == internals.m_textLayout.formats()) return;
    internals.m_textLayout.setFormats(formats);
    internals.updateLayout();
}

}  // namespace

void WidgetSupport::showEmojiIn(QQuickItem* editor) const {
    if (auto* area = qobject_cast<QQuickTextEdit*>(editor)) {
        // The document becomes the highlighter's parent and deletes it.
        new EmojiHighlighter(area->textDocument()->textDocument());
    } else if (auto* input = qobject_cast<QQuickTextInput*>(editor)) {
        const auto format = [input] { formatEmoji(*input); };
        // The input is also the context object, so the connection ends before the captured pointer
        // dangles.
        connect(input, &QQuickTextInput::displayTextChanged, input, format);
        connect(input, &QQuickTextInput::inputMethodComposingChanged, input, format);
        // Text that was there before the connections gets its formats now.
        format();
    }
}

QString WidgetSupport::initialsFor(const QString& name) const {
    return ostrel::initialsFor(name);
}

}  // namespace ostrel
