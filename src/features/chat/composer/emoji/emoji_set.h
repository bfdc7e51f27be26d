#pragma once

#include <array>

#include <QQmlEngine>
#include <QStringList>

#include "base/json.h"

namespace ostrel {

struct EmojiRecord {
    Q_GADGET
    QML_VALUE_TYPE(emojiRecord)
    Q_PROPERTY(QString text MEMBER text CONSTANT)
    Q_PROPERTY(QString keywords MEMBER keywords CONSTANT)
    Q_PROPERTY(QStringList skinTones MEMBER skinTones CONSTANT)

public:
    static constexpr QStringView kKeywordSeparator = u" | ";

    QString text;
    QString keywords;
    /// The same emoji from light to dark; empty if it takes no skin tone.
    QStringList skinTones;

    bool operator==(const EmojiRecord&) const = default;
};

enum class EmojiCategory { smileys, animals, food, activities, travel, objects, symbols, flags, count };

/// All emoji with their keywords in one language, by category.
using EmojiSet = std::array<QList<EmojiRecord>, qToUnderlying(EmojiCategory::count)>;

/// Reads one language of the bundled emoji data, leaving out what the bundled font cannot draw.
EmojiSet parseEmojiSet(JsonView data);

}  // namespace ostrel
