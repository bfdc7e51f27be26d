#pragma once

#include "core/l10n/catalogue.h"
#include "core/overlays/standard_overlays.h"
#include "features/chat/base/message_view.h"

namespace ostrel {

enum class MessageAction {
    showInChat,
    reply,
    edit,
    details,
    copy,
    selectText,
    translate,
    forward,
    save,
    pin,
    unpin,
    report,
    remove,
    viewSource,
    shareLink,
    copyWebLink,
    addToStickers,
};

/// What decides, beside the message itself, which actions it offers.
struct ActionCircumstances {
    bool isSearching = false;
    bool mayPin = false;
    bool isPinned = false;
    bool mayRedact = false;
    bool canTranslate = false;
    bool canAddStickers = false;
};

/// In the order of the menu.
QList<MessageAction> actionsFor(const MessageView& view, const ActionCircumstances& circumstances);

SheetAction rowFor(MessageAction action, Strings strings);

/// Whether the server has the message. Until then its id is a local one, which nothing may refer to.
bool isOnServer(const MessageView& view);

std::optional<QString> firstWebLinkOf(const MessageView& view);

}  // namespace ostrel
