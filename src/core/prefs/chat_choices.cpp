/*
 * Maps the choice enums to what the user sees: translated labels and descriptions, and icon names
 * that need no translation. The overloads share a name and are picked by the enum's type; those
 * that yield translated text build a `PrefsStrings` from the `Strings` they are given and keep no
 * state between calls. None of these texts is stored: `chat_prefs.cpp` writes the ids from the
 * header instead.
 */
#include "core/prefs/chat_choices.h"

#include "core/prefs/prefs_strings.h"

namespace ostrel {

QString labelOf(BubbleStyle style, Strings strings) {
    const PrefsStrings texts(strings);
    // Tests one value and leaves the rest to the other text, so a third style would be labelled
    // compact without any warning.
    return style == BubbleStyle::rounded ? texts.rounded() : texts.compact();
}

QString labelOf(HomeLayout layout, Strings strings) {
    const PrefsStrings texts(strings);
    return layout == HomeLayout::chats ? texts.chats() : texts.spacesFirst();
}

QString labelOf(SortMode mode, Strings strings) {
    const PrefsStrings texts(strings);
    switch (mode) {
        case SortMode::activity: return texts.activity();
        case SortMode::unreadFirst: return texts.unreadFirst();
        case SortMode::alphabetical: return texts.alphabetical();
    }
    // Each enumerator returns above and there is no `default`, so a compiler can warn about a
    // missing case. Getting here with a value outside the enum is undefined behaviour.
    Q_UNREACHABLE();
}

QString labelOf(TileDensity density, Strings strings) {
    const PrefsStrings texts(strings);
    // Shares the `compact` text with the bubble style, so a change of that wording shows in both.
    return density == TileDensity::comfortable ? texts.comfortable() : texts.compact();
}

QString labelOf(RoomSwipeAction action, Strings strings) {
    const PrefsStrings texts(strings);
    switch (action) {
        case RoomSwipeAction::none: return texts.swipeNone();
        case RoomSwipeAction::favourite: return texts.swipeFavourite();
        case RoomSwipeAction::mute: return texts.swipeMute();
        case RoomSwipeAction::markRead: return texts.swipeMarkRead();
        case RoomSwipeAction::archive: return texts.swipeArchive();
        case RoomSwipeAction::leave: return texts.swipeLeave();
    }
    Q_UNREACHABLE();
}

QString descriptionOf(BubbleStyle style, Strings strings) {
    const PrefsStrings texts(strings);
    return style == BubbleStyle::rounded ? texts.roundedBubbles() : texts.compactBubbles();
}

QString descriptionOf(HomeLayout layout, Strings strings) {
    const PrefsStrings texts(strings);
    return layout == HomeLayout::chats ? texts.chatsLayout() : texts.spacesFirstLayout();
}

QString iconOf(BubbleStyle style) {
    return style == BubbleStyle::rounded ? QStringLiteral("chat_bubble_outline")
                                         : QStringLiteral("density_small");
}

QString iconOf(HomeLayout layout) {
    return layout == HomeLayout::chats ? QStringLiteral("forum") : QStringLiteral("workspaces");
}

QString iconOf(RoomSwipeAction action) {
    switch (action) {
        case RoomSwipeAction::none: return "close";
        case RoomSwipeAction::favourite: return "star";
        case RoomSwipeAction::mute: return "notifications_off";
        case RoomSwipeAction::markRead: return "mark_email_read";
        case RoomSwipeAction::archive: return "archive";
        case RoomSwipeAction::leave: return "logout";
    }
    Q_UNREACHABLE();
}

}  // namespace ostrel
