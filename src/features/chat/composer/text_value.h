#pragma once

#include <QString>

namespace ostrel {

/// The text of a field with its selection, which runs from `anchor` to `caret`.
struct TextValue {
    QString text;
    qsizetype anchor = 0;
    qsizetype caret = 0;

    static TextValue withCaretAtEnd(const QString& text) { return {text, text.size(), text.size()}; }

    bool hasSelection() const { return anchor != caret; }
    bool operator==(const TextValue&) const = default;
};

/// `text` takes the place of the selection, and the caret goes behind it.
TextValue withTextAtCursor(TextValue value, const QString& text);
TextValue withNewlineAtCursor(TextValue value);

}  // namespace ostrel
