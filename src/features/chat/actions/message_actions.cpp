#include "features/chat/actions/message_actions.h"

#include "core/matrix/permalinks.h"
#include "core/overlays/overlays.h"
#include "core/prefs/chat_prefs.h"
#include "core/router/router.h"
#include "features/chat/actions/action_strings.h"
#include "features/chat/actions/detail_sheet.h"
#include "features/chat/actions/message_dialogs.h"
#include "features/chat/bubbles/bubble_strings.h"
#include "features/chat/chat_controller.h"
#include "features/chat/media/attachment_files.h"
#include "matrix/client.h"
#include "matrix/event_types.h"
#include "matrix/rooms/room.h"
#include "matrix/timeline/outbox.h"
#include "platform/clipboard.h"

namespace ostrel {

const Provider<MessageActionSlots> messageActionSlotsProvider([](ProviderScope&) {
    return std::make_unique<MessageActionSlots>();
});

std::unique_ptr<MessageActions> makeMessageActions(ProviderScope& scope,
                                                   std::shared_ptr<ChatController> chat) {
    return std::make_unique<MessageActions>(
        std::move(chat),
        MessageActions::Services{scope.get(overlaysProvider), scope.get(clipboardProvider),
                                 scope.get(attachmentFilesProvider), scope.get(routerProvider),
                                 scope.get(chatPrefsProvider), scope.get(messageActionSlotsProvider)});
}

MessageActions::MessageActions(std::shared_ptr<ChatController> chat, Services services)
    : _chat(std::move(chat)), _services(services) {}

void MessageActions::showMessageActions(MessageView view, QPointF position) {
    const QList<MessageAction> actions = actionsFor(view, circumstancesOf(view));
    QList<SheetAction> rows;
    for (const MessageAction action : actions) rows.append(rowFor(action, Strings::current()));
    const auto chosen = co_await choose(view, rows, position);
    if (chosen && _chat->room()) run(actions[*chosen], view);
}

ActionCircumstances MessageActions::circumstancesOf(const MessageView& view) const {
    const matrix::Room* room = _chat->room();
    const MessageActionSlots& later = _services.later;
    return {.isSearching = _chat->isSearching(),
            .mayPin = room && room->permissions().canSendState(matrix::event_type::kPinnedEvents),
            .isPinned = room && room->pinnedEvents().contains(view.eventId),
            .mayRedact = room && room->permissions().canRedact(*view.event),
            .canTranslate = later.isAiConfigured && later.isAiConfigured(),
            .canAddStickers = static_cast<bool>(later.addEventToUserPack)};
}

Task<std::optional<int>> MessageActions::choose(MessageView view, QList<SheetAction> rows, QPointF position) {
    const bool isMenu = _services.router.isWide();
    const auto reactions = std::make_shared<QuickReactionsController>(_services.later.pickEmoji, isMenu);
    const auto list = std::make_shared<ActionSheetController>(rows);
    if (isOnServer(view)) list->setHeader(View("Chat/QuickReactions", reactions));
    connect(reactions.get(), &QuickReactionsController::reacted, list.get(), &OverlayController::close);
    connect(reactions.get(), &QuickReactionsController::reacted, this,
            [this, view](const QString& emoji) { toggleReaction(view, emoji); });
    co_await (isMenu ? _services.overlays.showMenu(View("Core/ActionMenu", list), position)
                     : _services.overlays.showOstrelSheet(View("Core/ActionSheet", list)));
    co_return list->picked();
}

void MessageActions::run(MessageAction action, const MessageView& view) {
    Overlays& overlays = _services.overlays;
    matrix::Room& room = *_chat->room();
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
        case MessageAction::translate: return _services.later.showTranslationDialog(text).detach();
        case MessageAction::forward:
            return forwardMessage(overlays, room.client(), view.displayEvent).detach();
        case MessageAction::save: return saveMessage(overlays, _services.files, view.displayEvent).detach();
        case MessageAction::pin: return pinMessage(overlays, room, view.eventId, Pinning::pin).detach();
        case MessageAction::unpin: return pinMessage(overlays, room, view.eventId, Pinning::unpin).detach();
        case MessageAction::report: return reportMessage(overlays, room, view.eventId).detach();
        case MessageAction::remove: return askAndDelete(view);
        case MessageAction::viewSource:
            return showEventSource(overlays, _services.clipboard, *view.event).detach();
        case MessageAction::shareLink:
            return overlays.copyToClipboard(matrixToPermalink(room.id(), view.eventId),
                                            ActionStrings().link());
        case MessageAction::copyWebLink:
            return overlays.copyToClipboard(*firstWebLinkOf(view), ActionStrings().link());
        case MessageAction::addToStickers:
            return addMessageToStickers(overlays, _services.later.addEventToUserPack, view.displayEvent)
                .detach();
    }
}

void MessageActions::askAndDelete(MessageView view) {
    const auto reason = co_await askDeleteReason(_services.overlays);
    if (!reason || !_chat->room()) co_return;
    // A message that was on its way may have arrived while the dialog was open.
    const matrix::EventPtr current = _chat->eventById(view.eventId);
    deleteMessage(_services.overlays, *_chat->room(), current ? current : view.event, *reason).detach();
}

void MessageActions::startReply(const MessageView& view) {
    if (isOnServer(view)) _chat->startReply(view.eventId);
}

void MessageActions::toggleReaction(MessageView view, QString key) {
    matrix::Room* room = _chat->room();
    if (!room || !isOnServer(view)) co_return;
    const auto summary = std::ranges::find(view.reactions, key, &ReactionSummary::key);
    try {
        if (summary == view.reactions.end() || !summary->isOwn()) {
            co_await room->outbox().react(view.eventId, key);
        } else if (const matrix::EventPtr own = _chat->eventById(*summary->ownReactionEventId)) {
            co_await takeBack(*room, *own);
        }
    } catch (const std::exception&) {
        // The pill stays as it was, which says enough.
    }
}

void MessageActions::pickAndToggleReaction(MessageView view) {
    if (const auto emoji = co_await _services.later.pickEmoji()) toggleReaction(view, *emoji);
}

}  // namespace ostrel
