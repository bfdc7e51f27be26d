/*
 * Replaces the selected part of a text value and leaves a bare caret behind the insertion.
 */
#include "features/chat/composer/text_value.h"

#include <algorithm>

namespace ostrel {

TextValue withTextAtCursor(TextValue value, const QString& text) {
    // A selection made backwards has its caret first: anchor 5 and caret 2 still replace positions
    // 2 to 5.
    const auto [start, end] = std::minmax({value.anchor, value.caret});
    value.text.replace(start, end - start, text);
    value.anchor = value.caret = start + text.size();
    return value;
}

TextValue withNewlineAtCursor(TextValue value) {
    return withTextAtCursor(std::move(value), "\n");
}

}  // namespace ostrel
