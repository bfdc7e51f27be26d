/*
 * Wires the chat and thread screens together from the services in the provider scope. For a room,
 * the controller is made at once, but its timeline, composer and devices hint only when it calls
 * makeParts. For a thread, the chat is held and the composer built straight away. The parts of a
 * screen that work on the conversation share one ChatController, so they act on the same state.
 * The scope is captured by reference in callbacks and has to outlive the screens.
 */
#include "features/chat/chat_views.h"

#include "core/analyse/nutzer_analyse.h"
#include "core/matrix/active_client.h"
#include "core/overlays/overlays.h"
#include "core/ports/call_port.h"
#include "core/ports/report_port.h"
#include "core/prefs/chat_prefs.h"
#include "core/router/router.h"
#include "features/chat/chat_screen_controller.h"
#include "features/chat/composer/composer_views.h"
#include "features/chat/keys/devices_hint.h"
#include "features/chat/threads/thread_composer.h"
#include "features/chat/threads/thread_controller.h"
#include "platform/main_window.h"
#include "views/chat.h"
#include "views/chat/keys.h"
#include "views/chat/threads.h"

namespace ostrel {

using matrix::RoomId;

namespace {

// The row actions, the message actions and the timeline all get the same chat. The row actions are
// handed over with sole ownership, while the chat stays shared with the composer.
std::shared_ptr<TimelineController> timelineOf(ProviderScope& scope,
                                               const std::shared_ptr<ChatController>& chat) {
    auto actions =
        std::make_unique<RowActions>(chat, RowActions::Services{.router = scope.get(routerProvider),
                                                                .overlays = scope.get(overlaysProvider),
                                                                .analyse = scope.get(nutzerAnalyseProvider)});
    return std::make_shared<TimelineController>(
        chat, std::move(actions), makeMessageActions(scope, chat),
        TimelineController::Services{.clock = scope.get(clockProvider),
                                     .prefs = scope.get(chatPrefsProvider),
                                     .window = scope.get(mainWindowProvider),
                                     .overlays = scope.get(overlaysProvider)});
}

// Dereferences the room, so the active client must already know it. That is why this is reached
// through makeParts, which the controller calls from showRoom(), and not while the screen is being
// built.
View roomDevicesHint(ProviderScope& scope, const RoomId& room) {
    return View(views::chat::keys::RoomDevicesHint,
                std::make_shared<DevicesHintController>(*activeClient(scope).room(room),
                                                        scope.get(devicesHintDismissalsProvider),
                                                        scope.get(bridgeDirectoryProvider)));
}

// The root event and the chat go to the controller together, so what is written here belongs to
// that thread.
View threadComposer(ProviderScope& scope, const std::shared_ptr<ChatController>& chat,
                    const matrix::EventId& root) {
    ThreadComposerController::Services services{.prefs = scope.get(chatPrefsProvider),
                                                .overlays = scope.get(overlaysProvider),
                                                .makeVoice = voiceSessionsOf(scope, chat),
                                                .pickEmoji = [&scope] { return showEmojiSheet(scope); }};
    return View(views::chat::threads::ThreadComposer,
                std::make_shared<ThreadComposerController>(chat, root, std::move(services)));
}

// Holds the chat once and gives it to both timeline and composer; holding happens here, so a room
// that is not known yet does not get a chat from this screen.
ChatScreenController::Parts chatParts(ProviderScope& scope, const RoomId& room) {
    const auto chat = holdChat(scope, room);
    return {.timeline = timelineOf(scope, chat),
            .composer = chatComposer(scope, chat),
            .devicesHint = roomDevicesHint(scope, room)};
}

}  // namespace

View chatScreen(ProviderScope& scope, const RoomId& room) {
    // The room is captured by value because makeParts can run long after this function has
    // returned, when the parameter would be a dangling reference. The scope is captured by
    // reference and must still be there then.
    ChatScreenController::Services services{.client = activeClient(scope),
                                            .router = scope.get(routerProvider),
                                            .makeParts = [&scope, room] { return chatParts(scope, room); },
                                            .calls = scope.get(callPortProvider),
                                            .reports = scope.get(reportPortProvider)};
    return View(views::chat::ChatScreen, std::make_shared<ChatScreenController>(room, std::move(services)));
}

// Unlike chatScreen() this does not wait for the room to appear. The same chat goes to the thread
// and to its composer.
View threadScreen(ProviderScope& scope, const RoomId& room, const matrix::EventId& root) {
    const auto chat = holdChat(scope, room);
    return View(views::chat::threads::ThreadScreen,
                std::make_shared<ThreadController>(chat, root, threadComposer(scope, chat, root)));
}

}  // namespace ostrel
