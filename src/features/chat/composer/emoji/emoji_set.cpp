#include "features/chat/composer/emoji/emoji_set.h"

#include <optional>

namespace ostrel {
namespace {

/// The newest edition of Unicode's emoji that the bundled font has.
constexpr double kNewestDrawableVersion = 15.1;

/// None for skin tones, hair styles and regional letters, which are only parts of emoji.
std::optional<EmojiCategory> categoryOfGroup(qint64 group) {
    switch (group) {
        case 0:
        case 1: return EmojiCategory::smileys;
        case 3: return EmojiCategory::animals;
        case 4: return EmojiCategory::food;
        case 5: return EmojiCategory::travel;
        case 6: return EmojiCategory::activities;
        case 7: return EmojiCategory::objects;
        case 8: return EmojiCategory::symbols;
        case 9: return EmojiCategory::flags;
        default: return std::nullopt;
    }
}

bool isDrawable(JsonView emoji) {
    return emoji["version"].toDouble() <= kNewestDrawableVersion;
}

/// The data adds a variation selector even to characters that are emoji anyway. Reactions are compared as
/// text, so this gives the form that keyboards type.
QString standardTextOf(JsonView emoji) {
    constexpr char16_t kEmojiPresentation = 0xFE0F;
    const bool isOneCharacter = !emoji["hexcode"].toString().contains(u'-');
    const bool isEmojiByDefault = emoji["type"].toInt() == 1;
    QString text = emoji["emoji"].toString();
    return isOneCharacter && isEmojiByDefault ? text.remove(QChar(kEmojiPresentation)) : text;
}

EmojiRecord recordOf(JsonView emoji) {
    const QStringList keywords = QStringList(emoji["label"].toString()) + emoji["tags"].toStringList();
    EmojiRecord record{.text = standardTextOf(emoji),
                       .keywords = keywords.join(EmojiRecord::kKeywordSeparator)};
    for (const JsonView skin : emoji["skins"].elements()) {
        const bool hasOneTone = !skin["tone"].isArray();
        if (hasOneTone && isDrawable(skin)) record.skinTones.append(skin["emoji"].toString());
    }
    return record;
}

}  // namespace

EmojiSet parseEmojiSet(JsonView data) {
    EmojiSet set;
    for (const JsonView emoji : data.elements()) {
        const auto category = categoryOfGroup(emoji["group"].toInt(-1));
        if (category && isDrawable(emoji)) set[qToUnderlying(*category)].append(recordOf(emoji));
    }
    return set;
}

}  // namespace ostrel
