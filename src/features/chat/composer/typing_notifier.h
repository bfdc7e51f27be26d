#pragma once

#include "base/clock.h"

namespace ostrel {

class ChatController;
class ChatPrefsController;

/// Tells a room that the user is typing, once per burst, and that they have stopped.
class TypingNotifier {
public:
    TypingNotifier(const ChatController& chat, const ChatPrefsController& prefs, Clock& clock);
    ~TypingNotifier() { stop(); }

    /// Begins a burst, or prolongs it.
    void poke();
    void stop();

private:
    const ChatController& _chat;
    const ChatPrefsController& _prefs;
    Timer _pause;
    bool _typing = false;
};

}  // namespace ostrel
