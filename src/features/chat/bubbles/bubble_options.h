/*
 * Bundles the switches for drawing a list's bubbles into one value that QML can read and C++ can
 * compare as a whole.
 */
#pragma once

#include <QQmlEngine>

namespace ostrel {

/// How the bubbles of one list are drawn. The timeline follows the preferences; a thread keeps these
/// defaults.
struct BubbleOptions {
    // The macro ends in a private section, hence the `public:` below. The properties are
    // `CONSTANT` and have no change signal, so a change reaches QML as a new value of the whole
    // struct.
    Q_GADGET
    QML_VALUE_TYPE(bubbleOptions)
    Q_PROPERTY(bool compact MEMBER compact CONSTANT)
    Q_PROPERTY(bool showAvatar MEMBER showAvatar CONSTANT)
    Q_PROPERTY(bool ownMessagesOnRight MEMBER ownMessagesOnRight CONSTANT)
    Q_PROPERTY(bool showSenderColours MEMBER showSenderColours CONSTANT)
    Q_PROPERTY(bool showReactions MEMBER showReactions CONSTANT)
    Q_PROPERTY(bool showReadReceipts MEMBER showReadReceipts CONSTANT)
    Q_PROPERTY(bool enlargeEmojiOnlyMessages MEMBER enlargeEmojiOnlyMessages CONSTANT)
    Q_PROPERTY(bool use24HourTime MEMBER use24HourTime CONSTANT)
    Q_PROPERTY(bool alwaysShowTimestamps MEMBER alwaysShowTimestamps CONSTANT)

public:
    bool compact = false;
    bool showAvatar = true;
    bool ownMessagesOnRight = true;
    bool showSenderColours = true;
    bool showReactions = true;
    bool showReadReceipts = true;
    bool enlargeEmojiOnlyMessages = true;
    bool use24HourTime = true;
    bool alwaysShowTimestamps = true;

    // Being defaulted, it takes in each new field by itself.
    bool operator==(const BubbleOptions&) const = default;
};

}  // namespace ostrel
