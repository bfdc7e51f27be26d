/*
 * Translates a notification level into its push rule state, its user-visible texts and its icon
 * name. The functions are plain lookups without shared state. Their switches name all six levels
 * and have no default, which lets the compiler warn when a new level is missing from one of them.
 */
#include "core/prefs/room_notify_level.h"

#include "core/prefs/prefs_strings.h"
#include "matrix/push/push_rules.h"

namespace ostrel {

// Six levels collapse into three states, so the result cannot be turned back into a level without
// the markers. `writeRoomNotifyLevel` compares these states to decide whether the server needs a
// request at all.
matrix::PushRuleState pushRuleState(RoomNotifyLevel level) {
    switch (level) {
        case RoomNotifyLevel::alarm:
        case RoomNotifyLevel::all:
        case RoomNotifyLevel::silent: return matrix::PushRuleState::notify;
        case RoomNotifyLevel::mentions: return matrix::PushRuleState::mentionsOnly;
        case RoomNotifyLevel::muted:
        case RoomNotifyLevel::ghost: return matrix::PushRuleState::dontNotify;
    }
    // Reaching this point is undefined behaviour, so callers must pass a real enumerator; a number
    // read from outside has to be checked before it is cast.
    Q_UNREACHABLE();
}

// The texts are looked up anew on each call from the `strings` passed in, so nothing here holds on
// to a language.
QString notifyLevelLabel(RoomNotifyLevel level, Strings strings) {
    const PrefsStrings texts(strings);
    switch (level) {
        case RoomNotifyLevel::alarm: return texts.levelAlarm();
        case RoomNotifyLevel::all: return texts.levelAll();
        case RoomNotifyLevel::silent: return texts.levelSilent();
        case RoomNotifyLevel::mentions: return texts.levelMentions();
        case RoomNotifyLevel::muted: return texts.levelMuted();
        case RoomNotifyLevel::ghost: return texts.levelGhost();
    }
    Q_UNREACHABLE();
}

QString notifyLevelDescription(RoomNotifyLevel level, Strings strings) {
    const PrefsStrings texts(strings);
    switch (level) {
        case RoomNotifyLevel::alarm: return texts.alarmMeans();
        case RoomNotifyLevel::all: return texts.allMeans();
        case RoomNotifyLevel::silent: return texts.silentMeans();
        case RoomNotifyLevel::mentions: return texts.mentionsMeans();
        case RoomNotifyLevel::muted: return texts.mutedMeans();
        case RoomNotifyLevel::ghost: return texts.ghostMeans();
    }
    Q_UNREACHABLE();
}

QString notifyLevelConfirmation(RoomNotifyLevel level, Strings strings) {
    const PrefsStrings texts(strings);
    switch (level) {
        case RoomNotifyLevel::alarm: return texts.alarmChosen();
        case RoomNotifyLevel::all: return texts.allChosen();
        case RoomNotifyLevel::silent: return texts.silentChosen();
        case RoomNotifyLevel::mentions: return texts.mentionsChosen();
        case RoomNotifyLevel::muted: return texts.mutedChosen();
        case RoomNotifyLevel::ghost: return texts.ghostChosen();
    }
    Q_UNREACHABLE();
}

// These are identifiers in the spelling of the Material icons, not texts, so they must not be
// translated.
QString iconOf(RoomNotifyLevel level) {
    switch (level) {
        case RoomNotifyLevel::alarm: return "notification_important";
        case RoomNotifyLevel::all: return "notifications_active";
        case RoomNotifyLevel::silent: return "notifications_none";
        case RoomNotifyLevel::mentions: return "alternate_email";
        case RoomNotifyLevel::muted: return "notifications_off";
        case RoomNotifyLevel::ghost: return "visibility_off";
    }
    Q_UNREACHABLE();
}

}  // namespace ostrel
