#pragma once

#include <QList>
#include <QString>

namespace ostrel {

/// A stretch of a text, in UTF-16 units.
struct TextRun {
    int start = 0;
    int length = 0;

    bool operator==(const TextRun&) const = default;
};

/// The stretches of `text` that are to be drawn as colour emoji, in order. Give them `emojiFont()`.
QList<TextRun> findEmojiRuns(const QString& text);

}  // namespace ostrel
