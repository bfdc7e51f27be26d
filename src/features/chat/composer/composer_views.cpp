#include "features/chat/composer/composer_views.h"

#include "core/prefs/chat_prefs.h"
#include "features/chat/composer/chat_composer_state.h"
#include "features/chat/composer_insert_controller.h"
#include "features/chat/draft_store.h"

namespace ostrel {

View chatComposer(ProviderScope& scope, std::shared_ptr<ChatController> chat) {
    ChatComposerState::Services services{.clock = scope.get(clockProvider),
                                         .prefs = scope.get(chatPrefsProvider),
                                         .drafts = scope.get(draftStoreProvider),
                                         .inserts = scope.get(composerInsertProvider)};
    return View("Chat/ChatComposer",
                std::make_shared<ChatComposerState>(std::move(chat), std::move(services)));
}

}  // namespace ostrel
