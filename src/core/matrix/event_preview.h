#pragma once

#include <QString>

#include "core/l10n/catalogue.h"
#include "matrix/event.h"
#include "matrix/forward.h"

// An event in one line, for the room list and for notifications.

namespace ostrel {

/// The line with "You: " or the sender's name in front where that helps. `event` may be null.
QString previewForEvent(const matrix::Room& room, const matrix::EventPtr& event, Strings strings);
QString lastEventPreviewIn(const matrix::Room& room, Strings strings);

/// The line without a sender in front; empty for an event that is not worth one.
QString previewBodyFor(const matrix::Room& room, const matrix::EventPtr& event, Strings strings);
/// The same for all but state events, which need no room to be described.
QString previewBodyFor(const matrix::Event& event, Strings strings);

struct PreviewOrigin {
    bool isDirect = false;
    bool isOwn = false;
    bool isNonMessage = false;
    QString senderName;
};

QString composePreview(const QString& body, const PreviewOrigin& origin, Strings strings);

struct StatePreviewNames {
    matrix::UserId ownUserId;
    QString senderName;
    /// Of the member whom an "m.room.member" event is about.
    QString memberName;
};

QString statePreviewFor(const matrix::Event& event, const StatePreviewNames& names, Strings strings);

}  // namespace ostrel
