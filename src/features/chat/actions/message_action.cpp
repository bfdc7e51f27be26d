/*
 * Decides which actions a message offers and gives each its icon and label. `actionsFor` combines
 * what the message is with the circumstances the caller has gathered, and `rowFor` turns one
 * result into a menu row. Nothing is carried out here; the caller maps the picked row back to its
 * action.
 */
#include "features/chat/actions/message_action.h"

#include "core/l10n/common_strings.h"
#include "features/chat/actions/action_strings.h"
#include "features/chat/bubbles/html/web_links.h"

namespace ostrel {

QList<MessageAction> actionsFor(const MessageView& view, const ActionCircumstances& circumstances) {
    const auto isKind = [&](std::initializer_list<BubbleKind> kinds) {
        return std::ranges::count(kinds, view.kind) > 0;
    };
    const bool isText =
        isKind({BubbleKind::text, BubbleKind::emote, BubbleKind::notice, BubbleKind::emojiOnly});
    // Looks at the raw body, while copying looks at the plain one, so a message can offer to copy
    // its text without offering to select or translate it.
    const bool hasRawText = isText && !view.rawBody.trimmed().isEmpty();
    const bool isFile = isKind({BubbleKind::image, BubbleKind::video, BubbleKind::audio, BubbleKind::file});
    const bool isSent = isOnServer(view);
    // A copy would only point at the file, which is not there before it has been uploaded.
    const bool hasContent = !isKind({BubbleKind::redacted, BubbleKind::undecryptable}) && (isSent || !isFile);

    using enum MessageAction;
    // The order of this table is the order of the menu, and a row appears when its condition
    // holds. For someone else's delivered image without text or links, and with all circumstances
    // false, that leaves reply, details, forward, save, share link, view source and report.
    const std::pair<MessageAction, bool> menu[] = {
        {showInChat, circumstances.isSearching},
        {reply, isSent},
        {edit, view.isOwn && isText},
        {copy, !view.plainBody.trimmed().isEmpty()},
        {selectText, hasRawText},
        {details, true},
        {translate, hasRawText && circumstances.canTranslate},
        {forward, hasContent},
        {save, isFile},
        {addToStickers, isKind({BubbleKind::sticker, BubbleKind::image}) && circumstances.canAddStickers},
        {circumstances.isPinned ? unpin : pin, isSent && circumstances.mayPin},
        {copyWebLink, firstWebLinkOf(view).has_value()},
        {shareLink, isSent},
        {viewSource, true},
        {report, isSent && !view.isOwn},
        {remove, circumstances.mayRedact},
    };
    QList<MessageAction> actions;
    // Pin and unpin share one entry of the table, so they can't both be offered.
    for (const auto& [action, isOffered] : menu) {
        if (isOffered) actions.append(action);
    }
    return actions;
}

// A new action needs a case here as well as an entry in the table of `actionsFor`; without the
// case, control would run into the undefined behaviour at the end. Removal alone is marked as
// destructive.
SheetAction rowFor(MessageAction action, Strings strings) {
    const ActionStrings texts(strings);
    switch (action) {
        case MessageAction::showInChat: return {"my_location", texts.showInChat()};
        case MessageAction::reply: return {"reply", texts.reply()};
        case MessageAction::edit: return {"edit_outlined", texts.edit()};
        case MessageAction::details: return {"info_outlined", texts.details()};
        case MessageAction::copy: return {"content_copy", texts.copyText()};
        case MessageAction::selectText: return {"text_fields", texts.selectText()};
        case MessageAction::translate: return {"translate", texts.translate()};
        case MessageAction::forward: return {"forward", texts.forward()};
        case MessageAction::save: return {"download", CommonStrings(strings).save()};
        case MessageAction::pin: return {"push_pin_outlined", texts.pin()};
        case MessageAction::unpin: return {"push_pin", texts.unpin()};
        case MessageAction::report: return {"flag_outlined", texts.report()};
        case MessageAction::remove:
            return {.icon = "delete_outline", .label = texts.remove(), .destructive = true};
        case MessageAction::viewSource: return {"code", texts.viewSource()};
        case MessageAction::shareLink: return {"link", texts.copyMessageLink()};
        case MessageAction::copyWebLink: return {"link", texts.copyLink()};
        case MessageAction::addToStickers: return {"sticky_note_2_outlined", texts.addToStickers()};
    }
    Q_UNREACHABLE();
}

// Failed and sending both count as not there.
bool isOnServer(const MessageView& view) {
    // The view's own status may be that of an edit.
    return view.event->status == matrix::SendStatus::sent || view.event->status == matrix::SendStatus::synced;
}

// An empty formatted body is passed on as none at all, so that it is not taken for HTML without
// links.
std::optional<QString> firstWebLinkOf(const MessageView& view) {
    return firstMessageWebLink(
        view.rawBody, view.formattedBody.isEmpty() ? std::nullopt : std::optional(view.formattedBody));
}

}  // namespace ostrel
