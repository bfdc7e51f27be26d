#pragma once

#include <QKeyCombination>

namespace ostrel {

enum class ComposerCommand { none, toggleCodeMode, paste, send, newline };

/// What plain Enter does. With a modifier it does the other, except that Shift and Alt never send.
enum class EnterKey { sends, breaksLine };

ComposerCommand composerCommandFor(QKeyCombination keys, EnterKey enter);

}  // namespace ostrel
