#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include "matrix/forward.h"

namespace ostrel {

/// The custom emotes of one image pack. ":name~shortcode:" picks from this pack, ":shortcode:" from any.
struct EmotePack {
    QString name;
    QHash<QString, QString> urlByShortcode;
};

/// The user's own pack, the packs that they have enabled everywhere, and those of `room`, in that order.
QList<EmotePack> emotePacksOf(const matrix::Room& room);

}  // namespace ostrel
