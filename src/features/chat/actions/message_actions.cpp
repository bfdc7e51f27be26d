/*
 * Carries a message's menu from opening it to the result of the picked action.
 * `showMessageActions` gathers the circumstances, shows the rows through `choose` and hands the
 * picked action to `run`, which starts the matching dialog or chat operation. Much of this waits
 * for the user, and the chat's room can be gone by the time an answer comes, so it is looked up
 * again after such waits. Coroutines here take the view by value, as the caller's copy may not
 * last that long.
 */
#include "features/chat/actions/message_actions.h"

#include "core/matrix/active_client.h"
#include "core/matrix/permalinks.h"
#include "core/overlays/overlays.h"
#include "core/ports/ai_port.h"
#include "core/prefs/chat_prefs.h"
#include "core/router/router.h"
#include "features/chat/actions/action_strings.h"
#include "features/chat/actions/detail_sheet.h"
#include "features/chat/actions/message_dialogs.h"
#include "features/chat/base/bubble_strings.h"
#include "features/chat/base/chat_controller.h"
#include "features/chat/composer/composer_views.h"
#include "features/chat/media/attachment_files.h"
#include "features/stickers/packs/user_pack.h"
#include "matrix/client.h"
#include "matrix/event_types.h"
#include "matrix/rooms/room.h"
#include "matrix/timeline/outbox.h"
#include "platform/clipboard.h"
#include "views/chat/actions.h"
#include "views/core.h"

namespace ostrel {

// The two lambdas hold the scope by reference, so it must outlive the returned object.
std::unique_ptr<MessageActions> makeMessageActions(ProviderScope& scope,
                                                   std::shared_ptr<ChatController> chat) {
    return std::make_unique<MessageActions>(
        std::move(chat), MessageActions::Services{
                             .overlays = scope.get(overlaysProvider),
                             .clipboard = scope.get(clipboardProvider),
                             .files = scope.get(attachmentFilesProvider),
                             .router = scope.get(routerProvider),
                             .prefs = scope.get(chatPrefsProvider),
                             .pickEmoji = [&scope] { return showEmojiSheet(scope); },
                             .addEventToUserPack =
                                 [&scope](matrix::EventPtr event) {
                                     // Editor and client are looked up when a sticker is added,
                                     // not when this object is made, so the client is the one
                                     // active at that moment.
                                     return scope.get(userPackEditorProvider)
                                         .addEventToUserPack(activeClient(scope), std::move(event));
                                 },
                             .ai = scope.get(aiPortProvider),
                         });
}

MessageActions::MessageActions(std::shared_ptr<ChatController> chat, Services services)
    : _chat(std::move(chat)), _services(services) {}

Detached MessageActions::showMessageActions(MessageView view, QPointF position) {
    const QList<MessageAction> actions = actionsFor(view, circumstancesOf(view));
    QList<SheetAction> rows;
    for (const MessageAction action : actions) rows.append(rowFor(action, Strings::current()));
    const auto chosen = co_await choose(view, rows, position);
    // Rows were made one for one from `actions`, so the picked index fits both: index 2 is the
    // third action. Leaving out or adding a row in between would run the wrong one. The room is
    // checked because `run` dereferences it.
    if (chosen && _chat->room()) run(actions[*chosen], view);
}

// Without a room, everything that needs a permission is refused. Whether stickers can be added
// depends on the callback being set.
ActionCircumstances MessageActions::circumstancesOf(const MessageView& view) const {
    const matrix::Room* room = _chat->room();
    return {.isSearching = _chat->isSearching(),
            .mayPin = room && room->permissions().canSendState(matrix::event_type::kPinnedEvents),
            .isPinned = room && room->pinnedEvents().contains(view.eventId),
            .mayRedact = room && room->permissions().canRedact(*view.event),
            .canTranslate = _services.ai.isConfigured(),
            .canAddStickers = static_cast<bool>(_services.addEventToUserPack)};
}

// In a wide layout this is a menu at `position`; otherwise it is a sheet, and the position goes
// unused. Gives the index of the picked row, or nothing.
Task<std::optional<int>> MessageActions::choose(MessageView view, QList<SheetAction> rows, QPointF position) {
    const bool isMenu = _services.router.isWide();
    const auto reactions = std::make_shared<QuickReactionsController>(_services.pickEmoji, isMenu);
    const auto list = std::make_shared<ActionSheetController>(rows);
    // A reaction refers to the message by its id on the server, so quick reactions are left out
    // until it has one.
    if (isOnServer(view)) list->setHeader(View(views::chat::actions::QuickReactions, reactions));
    // A reaction ends the menu just as a picked row does. The list has to close itself here, since
    // the reactions are a separate controller in its header.
    connect(reactions.get(), &QuickReactionsController::reacted, list.get(), &OverlayController::close);
    // The lambda keeps its own copy of the view, and with `this` as context the connection goes
    // away together with this object.
    connect(reactions.get(), &QuickReactionsController::reacted, this,
            [this, view](const QString& emoji) { toggleReaction(view, emoji); });
    co_await (isMenu ? _services.overlays.showMenu(View(views::core::ActionMenu, list), position)
                     : _services.overlays.showOstrelSheet(View(views::core::ActionSheet, list)));
    co_return list->picked();
}

// Needs a room, which the caller has to check. The operations that take time are detached, so this
// returns while their dialogs are still open.
void MessageActions::run(MessageAction action, const MessageView& view) {
    Overlays& overlays = _services.overlays;
    matrix::Room& room = *_chat->room();
    // Falls back to the plain body, because copying is offered on the strength of that one and the
    // raw body may be empty.
    const QString text = view.rawBody.isEmpty() ? view.plainBody : view.rawBody;
    switch (action) {
        case MessageAction::showInChat: return _chat->showEvent(view.eventId);
        case MessageAction::reply: return startReply(view);
        case MessageAction::edit: return _chat->startEdit(view.eventId);
        case MessageAction::details:
            return showMessageDetailsSheet(overlays, room.client(),
                                           messageDetailsFor(view, _chat->timeline()),
                                           _services.prefs.prefs().use24HourTime)
                .detach();
        case MessageAction::copy: return overlays.copyToClipboard(text, BubbleStrings().message());
        case MessageAction::selectText:
            return showSelectTextDialog(overlays, _services.clipboard, text).detach();
        case MessageAction::translate: return _services.ai.showTranslation(text).detach();
        case MessageAction::forward:
            return forwardMessage(overlays, room.client(), view.displayEvent).detach();
        case MessageAction::save: return saveMessage(overlays, _services.files, view.displayEvent).detach();
        case MessageAction::pin: return pinMessage(overlays, room, view.eventId, Pinning::pin).detach();
        case MessageAction::unpin: return pinMessage(overlays, room, view.eventId, Pinning::unpin).detach();
        case MessageAction::report: return reportMessage(overlays, room, view.eventId).detach();
        // Already returns a detached coroutine, so there is no task to detach and its result can't
        // be returned from a void function.
        case MessageAction::remove: askAndDelete(view); return;
        case MessageAction::viewSource:
            return showEventSource(overlays, _services.clipboard, *view.event).detach();
        case MessageAction::shareLink:
            return overlays.copyToClipboard(matrixToPermalink(room.id(), view.eventId),
                                            ActionStrings().link());
        case MessageAction::copyWebLink:
            // Can be dereferenced because the menu offers this action only when the same view has
            // a link.
            return overlays.copyToClipboard(*firstWebLinkOf(view), ActionStrings().link());
        case MessageAction::addToStickers:
            return addMessageToStickers(overlays, _services.addEventToUserPack, view.displayEvent).detach();
    }
}

Detached MessageActions::askAndDelete(MessageView view) {
    const auto reason = co_await askDeleteReason(_services.overlays);
    // Without a reason object the deletion is called off. The room is checked again, as it may
    // have gone while the dialog was open.
    if (!reason || !_chat->room()) co_return;
    // A message that was on its way may have arrived while the dialog was open.
    const matrix::EventPtr current = _chat->eventById(view.eventId);
    // Prefers the chat's present event over the one in the view, and falls back to the latter when
    // the chat no longer finds it.
    deleteMessage(_services.overlays, *_chat->room(), current ? current : view.event, *reason).detach();
}

void MessageActions::startReply(const MessageView& view) {
    if (isOnServer(view)) _chat->startReply(view.eventId);
}

// Adds the reaction if the user has not given it yet and takes it back otherwise. With a pill of
// two people, neither of them the user, the key is sent; if one of them is the user, that reaction
// is withdrawn. What counts is the state in the view passed in, not the latest one.
Detached MessageActions::toggleReaction(MessageView view, QString key) {
    matrix::Room* room = _chat->room();
    if (!room || !isOnServer(view)) co_return;
    const auto summary = std::ranges::find(view.reactions, key, &ReactionSummary::key);
    try {
        // The end check must come first, since a key nobody has used yet has no summary to ask.
        if (summary == view.reactions.end() || !summary->isOwn()) {
            co_await room->outbox().react(view.eventId, key);
        } else if (const matrix::EventPtr own = _chat->eventById(*summary->ownReactionEventId)) {
            // Reached only if the chat still finds the user's own reaction event; if not, nothing
            // happens.
            co_await takeBack(*room, *own);
        }
    } catch (const std::exception&) {
        // The pill stays as it was, which says enough.
    }
}

Detached MessageActions::pickAndToggleReaction(MessageView view) {
    // Closing the emoji sheet without a choice changes nothing. Picking an emoji the user has
    // already reacted with takes that reaction back.
    if (const auto emoji = co_await _services.pickEmoji()) toggleReaction(view, *emoji);
}

}  // namespace ostrel
