#include "features/chat/composer/key_map.h"

namespace ostrel {

ComposerCommand composerCommandFor(QKeyCombination keys, EnterKey enter) {
    const Qt::KeyboardModifiers modifiers = keys.keyboardModifiers();
    const bool command = modifiers.testAnyFlags(Qt::ControlModifier | Qt::MetaModifier);
    const bool shift = modifiers.testFlag(Qt::ShiftModifier);
    const bool alt = modifiers.testFlag(Qt::AltModifier);
    // Windows reports AltGr, with which some layouts type "@" on the V key, as Ctrl and Alt.
    const bool shortcut = command && !alt;

    switch (keys.key()) {
        // Whatever else is held, Alt included.
        case Qt::Key_C: return command && shift ? ComposerCommand::toggleCodeMode : ComposerCommand::none;
        case Qt::Key_V: return shortcut ? ComposerCommand::paste : ComposerCommand::none;
        case Qt::Key_Return:
        case Qt::Key_Enter: {
            const bool sends = enter == EnterKey::sends ? !command && !shift && !alt : command;
            return sends ? ComposerCommand::send : ComposerCommand::newline;
        }
        default: return ComposerCommand::none;
    }
}

}  // namespace ostrel
