#pragma once

#include <QStringList>
#include <QUrl>

#include "core/l10n/catalogue.h"
#include "matrix/forward.h"

namespace ostrel {

/// What the bar above a chat says about its room.
struct ChatHeader {
    QString name;
    bool encrypted = false;
    bool direct = false;
    int memberCount = 0;
    QUrl avatar;
    QStringList typingNames;

    static ChatHeader of(const matrix::Room& room);

    /// Who is typing; else the number of members, or that the chat is a direct one.
    QString subtitleIn(Strings strings) const;
    bool operator==(const ChatHeader&) const = default;
};

/// The members who are typing, apart from the own user.
QStringList typingNamesOf(const matrix::Room& room);

/// Empty when nobody is typing.
QString typingSubtitle(const QStringList& names, Strings strings);

}  // namespace ostrel
