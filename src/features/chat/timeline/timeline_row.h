#pragma once

#include "features/chat/base/chat_item.h"
#include "features/chat/base/message_view.h"

namespace ostrel {

/// What the delegate of one row shows. Unlike a `ChatItem`, it exists only for the rows on screen.
struct TimelineRow {
    Q_GADGET
    QML_VALUE_TYPE(timelineRow)
    Q_PROPERTY(ostrel::MessageView message MEMBER message CONSTANT)
    Q_PROPERTY(QString text MEMBER text CONSTANT)
    Q_PROPERTY(bool highlighted MEMBER highlighted CONSTANT)

public:
    enum class Kind { message, stateChip, dateSeparator, unreadMarker, historyHeader, blank };

    Kind kind = Kind::blank;
    MessageView message;
    /// Of a chip or a separator.
    QString text;
    bool highlighted = false;

    bool operator==(const TimelineRow&) const = default;
};

/// Which rows a list has laid out, as indexes into the items; the history header comes after the last.
struct TimelineViewport {
    int newestVisible = 0;
    int oldestVisible = 0;
    int oldestLaidOut = 0;
};

/// Where a row is to stand.
struct RowPlacement {
    int index = 0;
    /// How far up its lower edge is, as a fraction of the list's height.
    qreal alignment = 0;
};

}  // namespace ostrel
