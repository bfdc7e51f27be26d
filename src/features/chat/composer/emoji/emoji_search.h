#pragma once

#include "features/chat/composer/emoji/emoji_set.h"

namespace ostrel {

struct EmojiSearchEntry {
    EmojiRecord emoji;
    QStringList keywords;  ///< Folded and distinct.
};

using EmojiIndex = QList<EmojiSearchEntry>;

/// Lower case, with "ä" and "ae" both as "a", and so on.
QString foldEmojiText(const QString& text);

/// Each emoji once, with the record of the first set that has it and the keywords of all.
EmojiIndex buildEmojiIndex(const QList<EmojiSet>& sets);

/// The emoji that have a keyword beginning with each word of `query`: first the emoji that `query` is, then
/// those with a whole word among their keywords, then the rest.
QList<EmojiRecord> searchEmojiIndex(const QString& query, const EmojiIndex& index);

}  // namespace ostrel
