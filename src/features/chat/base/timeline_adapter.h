#pragma once

#include "features/chat/base/chat_item.h"
#include "features/chat/base/message_view.h"
#include "matrix/forward.h"

// Turns the events of a live timeline into what the chat shows. The timeline's room must still exist.
namespace ostrel {

ChatEventKind classifyEvent(const matrix::Event& event);
GroupingEvent groupingEventFor(const matrix::Event& event, const matrix::Room& room);

/// The view of a message that stands alone: a group of one, without read receipts.
MessageView messageViewFor(const matrix::EventPtr& event, const matrix::Timeline& timeline);

/// Who has read up to `event`, apart from its sender.
QList<ReceiptView> receiptsFor(const matrix::Event& event, const matrix::Room& room);

/// The root and then its replies, oldest first; empty when the root is not loaded.
QList<matrix::EventPtr> threadEvents(const matrix::Timeline& timeline, const matrix::EventId& root);

}  // namespace ostrel
