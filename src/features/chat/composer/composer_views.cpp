/*
 * Gathers services from the provider scope and hands them to the composer, the emoji sheet and the
 * list of scheduled messages. The functions keep no state of their own and look up their providers
 * when called; the media picker's callback also keeps a reference to the scope for later.
 */
#include "features/chat/composer/composer_views.h"

#include "core/matrix/active_client.h"
#include "core/overlays/overlays.h"
#include "core/ports/ai_port.h"
#include "core/ports/transcription_port.h"
#include "core/prefs/chat_prefs.h"
#include "features/chat/composer/attach/attachment_sender.h"
#include "features/chat/composer/chat_composer_state.h"
#include "features/chat/composer/composer_insert_controller.h"
#include "features/chat/composer/draft_store.h"
#include "features/chat/composer/emoji/emoji_picker.h"
#include "features/chat/composer/media_picker.h"
#include "features/chat/scheduling/scheduled_messages.h"
#include "platform/clipboard.h"
#include "platform/file_dialogs.h"

namespace ostrel {
namespace {

// Used by the composer and by the list of all scheduled messages, so that both work on the same
// providers.
ScheduleServices scheduleServices(ProviderScope& scope) {
    return {.scheduled = scope.get(scheduledMessagesProvider),
            .overlays = scope.get(overlaysProvider),
            .clock = scope.get(clockProvider)};
}

}  // namespace

std::shared_ptr<ChatComposerState> chatComposer(ProviderScope& scope, std::shared_ptr<ChatController> chat) {
    // The composer holds the chat, and the picker with it.
    ChatController& picking = *chat;
    // Put together while `chat` still points to the controller, because `makeVoice` needs it. The
    // picker's callback refers to the scope and the chat without owning them, so both must outlive
    // its last call.
    const ChatComposerState::Services services{
        .clock = scope.get(clockProvider),
        .prefs = scope.get(chatPrefsProvider),
        .drafts = scope.get(draftStoreProvider),
        .inserts = scope.get(composerInsertProvider),
        .overlays = scope.get(overlaysProvider),
        .emoji = scope.get(emojiLibraryProvider),
        .attachments = {.sender = scope.get(attachmentSenderProvider),
                        .overlays = scope.get(overlaysProvider),
                        .files = scope.get(fileDialogsProvider),
                        .clipboard = scope.get(clipboardProvider)},
        .scheduling = scheduleServices(scope),
        .makeVoice = voiceSessionsOf(scope, chat),
        .openMediaPicker = [&scope, &picking] { return openMediaPicker(scope, picking); },
        .transcription = scope.get(transcriptionPortProvider),
        .ai = scope.get(aiPortProvider)};
    // Moving the pointer leaves the controller itself where it is, so `picking` stays valid.
    return std::make_shared<ChatComposerState>(std::move(chat), services);
}

Task<std::optional<QString>> showEmojiSheet(ProviderScope& scope) {
    return pickEmoji(scope.get(overlaysProvider), scope.get(emojiLibraryProvider));
}

// The client is looked up at the call, so a later change of account does not alter which one is
// passed.
Task<> showAllScheduledMessages(ProviderScope& scope) {
    return showScheduledMessages(scheduleServices(scope), activeClient(scope));
}

}  // namespace ostrel
