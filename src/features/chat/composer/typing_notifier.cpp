/*
 * Turns single keystrokes into one start and one stop notification per burst of typing. Each poke
 * restarts a pause timer, and the burst ends when that timer fires or `stop()` is called.
 */
#include "features/chat/composer/typing_notifier.h"

#include "core/prefs/chat_prefs.h"
#include "features/chat/base/chat_controller.h"
#include "matrix/rooms/room.h"
#include "matrix/rooms/room_actions.h"

namespace ostrel {
namespace {

constexpr auto kPauseThatEndsBurst = 5s;
constexpr auto kTypingTimeout = 12s;

// Takes the task by value, so that the coroutine owns it while it runs detached.
Task<> ignoringFailure(Task<> notification) {
    try {
        co_await std::move(notification);
    } catch (const std::exception&) {
        // The server lets a notification lapse by itself.
    }
}

}  // namespace

TypingNotifier::TypingNotifier(const ChatController& chat, const ChatPrefsController& prefs, Clock& clock)
    : _chat(chat), _prefs(prefs), _pause(clock) {}

void TypingNotifier::poke() {
    // Comes before the early return, since every keystroke has to prolong the burst.
    _pause.start(kPauseThatEndsBurst, [this] { stop(); });
    if (std::exchange(_typing, true) || !_prefs.prefs().sendTypingNotifications) return;
    if (matrix::Room* room = _chat.room())
        ignoringFailure(room->actions().startTyping(kTypingTimeout)).detach();
}

void TypingNotifier::stop() {
    _pause.stop();
    // Without a burst nothing is sent, so repeated calls are harmless.
    if (!std::exchange(_typing, false)) return;
    if (matrix::Room* room = _chat.room()) ignoringFailure(room->actions().stopTyping()).detach();
}

}  // namespace ostrel
