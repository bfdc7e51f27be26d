#pragma once

#include <QQmlEngine>
#include <QUrl>

#include "core/l10n/catalogue.h"
#include "features/rooms/model/chat_filter.h"
#include "matrix/forward.h"

namespace ostrel {

/// What one line of the chat list shows: a section's title, an invitation or a chat.
struct RoomRowData {
    Q_GADGET
    QML_VALUE_TYPE(roomRow)
    Q_PROPERTY(QString roomId MEMBER roomId CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString preview MEMBER preview CONSTANT)
    Q_PROPERTY(QString time MEMBER time CONSTANT)
    Q_PROPERTY(QUrl avatar MEMBER avatar CONSTANT)
    Q_PROPERTY(int unreadCount MEMBER unreadCount CONSTANT)
    Q_PROPERTY(bool invite MEMBER invite CONSTANT)
    Q_PROPERTY(bool busy MEMBER busy CONSTANT)
    Q_PROPERTY(bool muted MEMBER muted CONSTANT)
    Q_PROPERTY(bool favourite MEMBER favourite CONSTANT)
    Q_PROPERTY(bool encrypted MEMBER encrypted CONSTANT)
    Q_PROPERTY(bool callActive MEMBER callActive CONSTANT)
    Q_PROPERTY(bool voiceChannel MEMBER voiceChannel CONSTANT)
    Q_PROPERTY(QStringList spaceLabels MEMBER spaceLabels CONSTANT)

public:
    QString roomId;  ///< Empty for a section's title.
    QString title;
    QString preview;  ///< For an invitation, who sent it.
    QString time;
    QUrl avatar;
    int unreadCount = 0;
    bool invite = false;
    bool busy = false;  ///< The invitation is being answered.
    bool muted = false;
    bool favourite = false;
    bool encrypted = false;
    bool callActive = false;
    bool voiceChannel = false;
    QStringList spaceLabels;

    const QString& key() const { return roomId; }
    bool operator==(const RoomRowData&) const = default;
};

/// All that the room itself can tell.
RoomRowData roomRowOf(const matrix::Room& room, const QDateTime& now, Strings strings);

/// What stands in place of an empty list.
struct EmptyRoomsText {
    Q_GADGET
    QML_VALUE_TYPE(emptyRoomsText)
    Q_PROPERTY(QString icon MEMBER icon CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString message MEMBER message CONSTANT)
    Q_PROPERTY(bool offersConnecting MEMBER offersConnecting CONSTANT)

public:
    QString icon;
    QString title;
    QString message;
    bool offersConnecting = false;
};

EmptyRoomsText emptyRoomsText(ChatFilter filter, Strings strings);
EmptyRoomsText noMatchesText(Strings strings);

struct FilterChipData {
    Q_GADGET
    QML_VALUE_TYPE(filterChip)
    Q_PROPERTY(QString label MEMBER label CONSTANT)
    Q_PROPERTY(bool selected MEMBER selected CONSTANT)
    Q_PROPERTY(int count MEMBER count CONSTANT)

public:
    ChatFilter filter = ChatFilter::all;
    QString label;
    bool selected = false;
    int count = 0;

    int key() const { return static_cast<int>(filter); }
    bool operator==(const FilterChipData&) const = default;
};

/// What dragging a row one way does; without an icon, nothing.
struct SwipeHint {
    Q_GADGET
    QML_VALUE_TYPE(swipeHint)
    Q_PROPERTY(QString icon MEMBER icon CONSTANT)
    Q_PROPERTY(bool destructive MEMBER destructive CONSTANT)

public:
    QString icon;
    bool destructive = false;
};

}  // namespace ostrel
