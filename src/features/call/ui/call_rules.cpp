/*
 * Decides what the call views show and sound, as functions that keep no call state: the call, the
 * time and the strings all come in as arguments. The push-to-talk functions share one encoding:
 * `pushToTalkKeyId` adds a side mark to a key, `isPushToTalkKey` compares with the result, and
 * `pushToTalkKeyLabel` takes the mark off again to find the name.
 */
#include "features/call/ui/call_rules.h"

#include <cmath>
#include <limits>

#include <QKeySequence>
#include <QSet>

#include "core/utils/format.h"
#include "features/call/ui/call_strings.h"
#include "platform/key_side.h"

namespace ostrel::call {
namespace {

constexpr auto kCueQuietTime = std::chrono::microseconds(1'500'000);
constexpr double kTileShape = 4.0 / 3.0;

// Identities rather than a number, so that one participant leaving as another arrives still shows
// as a change.
QSet<QString> remoteIdentities(const CallState& state) {
    QSet<QString> identities;
    for (const CallParticipantView& participant : state.participants) {
        if (!participant.isLocal) identities.insert(participant.identity);
    }
    return identities;
}

bool isConnectedOrReconnecting(CallPhase phase) {
    return phase == CallPhase::connected || phase == CallPhase::reconnecting;
}

}  // namespace

QString callStatusText(const CallState& state, const QDateTime& now, Strings strings) {
    const CallStrings texts(strings);
    switch (state.phase) {
        case CallPhase::idle: return {};
        case CallPhase::ringingIncoming: return texts.incomingVoice();
        case CallPhase::ringingOutgoing: return texts.ringing();
        case CallPhase::connecting: return texts.connecting();
        case CallPhase::connected:
            if (!state.connectedAt) return texts.connected();
            return formatPlaybackDuration(std::chrono::milliseconds(state.connectedAt->msecsTo(now)));
        case CallPhase::reconnecting: return texts.reconnecting();
        case CallPhase::ended: return texts.callEnded();
    }
    // The switch has no default label, so a compiler can warn about a phase that it does not list.
    return {};
}

QString callEndReasonText(std::optional<CallEndReason> reason, Strings strings) {
    const CallStrings texts(strings);
    if (!reason) return {};
    switch (*reason) {
        case CallEndReason::noAnswer: return texts.noAnswer();
        case CallEndReason::declined: return texts.declined();
        case CallEndReason::remoteLeft: return texts.remoteLeft();
        case CallEndReason::noFocus: return texts.noCallServer();
        case CallEndReason::noPermission: return texts.notAllowed();
        case CallEndReason::failed: return texts.failed();
        case CallEndReason::answeredElsewhere: return texts.answeredElsewhere();
        case CallEndReason::missed: return texts.missedCall();
        case CallEndReason::hangUp:
        case CallEndReason::rejected: return {};
    }
    return {};
}

// Tries each column count from 1 to `count`. Five tiles at 16:9 give tile shapes of about 8.89,
// 2.67, 1.19, 0.89 and 0.36 for one to five columns; 1.19 lies closest to 1.33, so three columns
// win. A count of 0 skips the loop and gives one column.
int callGridColumns(int count, double aspect) {
    int best = 1;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (int columns = 1; columns <= count; ++columns) {
        // Rounds up, so that a last row only partly filled counts: 5 tiles in 3 columns take (5 +
        // 2) / 3 = 2 rows.
        const int rows = (count + columns - 1) / columns;
        // A tile is 1/columns of the box's width and 1/rows of its height, so its own width ÷
        // height is aspect × rows / columns.
        const double distance = std::abs(rows * aspect / columns - kTileShape);
        // NaN compares false, so a box without an aspect keeps one column.
        if (distance < bestDistance) {
            best = columns;
            bestDistance = distance;
        }
    }
    return best;
}

QString tileName(const CallParticipantView& participant, bool screen, Strings strings) {
    const CallStrings texts(strings);
    if (participant.isLocal) return screen ? texts.yourScreen() : texts.you();
    return screen ? texts.screenOf(participant.displayName) : participant.displayName;
}

std::optional<VoiceCue> voiceCueFor(const std::optional<CallState>& previous, const CallState& next,
                                    const QDateTime& now) {
    if (!previous) return std::nullopt;
    // The end of the call and the user's own joining are settled before the quiet time is looked
    // at, so they sound even within it.
    if (isActive(previous->phase) && next.phase == CallPhase::ended) return VoiceCue::leave;
    if (previous->phase == CallPhase::connecting && next.phase == CallPhase::connected) return VoiceCue::join;
    // Reconnecting counts as being in the call, so an arrival or departure noticed during it can
    // still sound.
    if (!isConnectedOrReconnecting(previous->phase) || !isConnectedOrReconnecting(next.phase))
        return std::nullopt;
    // The participants of two different rooms cannot be compared as arrivals and departures.
    if (previous->roomId != next.roomId || !next.connectedAt) return std::nullopt;
    const auto since = std::chrono::milliseconds(next.connectedAt->msecsTo(now));
    // 1499 ms is still quiet and 1500 ms is not. A clock set back behind `connectedAt` gives a
    // negative time, which is quiet too.
    if (since < kCueQuietTime) return std::nullopt;
    const QSet<QString> before = remoteIdentities(*previous);
    const QSet<QString> after = remoteIdentities(next);
    // An arrival goes before a departure: from {A} to {B} in one update sounds only the join cue.
    if (!(after - before).isEmpty()) return VoiceCue::join;
    if (!(before - after).isEmpty()) return VoiceCue::leave;
    return std::nullopt;
}

bool pushToTalkKeyAllowed(int key, const QString& text) {
    static const QSet<int> typingKeys = {Qt::Key_Tab,       Qt::Key_Return,   Qt::Key_Enter,  Qt::Key_Space,
                                         Qt::Key_Backspace, Qt::Key_Delete,   Qt::Key_Left,   Qt::Key_Right,
                                         Qt::Key_Up,        Qt::Key_Down,     Qt::Key_Home,   Qt::Key_End,
                                         Qt::Key_PageUp,    Qt::Key_PageDown, Qt::Key_Backtab};
    // Trimming makes blank text count as none, so Space, Tab and Return have to be barred by the
    // set. F5 types nothing and passes; a key that types "a" does not.
    return !typingKeys.contains(key) && text.trimmed().isEmpty();
}

int pushToTalkKeyId(int key, quint32 nativeScanCode) {
    static const QSet<int> paired = {Qt::Key_Shift, Qt::Key_Control, Qt::Key_Alt, Qt::Key_Meta};
    if (!paired.contains(key)) return key;
    switch (modifierSide(nativeScanCode)) {
        // Shift is 0x01000020 in Qt, so the left one becomes 0x21000020 and the right one
        // 0x41000020.
        case KeySide::left: return key | kLeftKeyMark;
        case KeySide::right: return key | kRightKeyMark;
        case KeySide::none: return key;
    }
    return key;
}

bool isPushToTalkKey(int wanted, int key, quint32 nativeScanCode) {
    // The first comparison lets an unmarked Shift match either side; the second lets a marked one
    // match its own side only.
    return wanted == key || wanted == pushToTalkKeyId(key, nativeScanCode);
}

QString pushToTalkKeyLabel(int keyId, Strings strings) {
    // The marks must come off first, as `QKeySequence` would read such high bits as modifiers.
    const int key = keyId & ~(kLeftKeyMark | kRightKeyMark);
    const CallStrings texts(strings);
    // The system's key table names these in English only, which a German window would show as they stand.
    QString name = key == Qt::Key_Control ? texts.ctrlKey()
                   : key == Qt::Key_Shift ? texts.shiftKey()
                                          : QKeySequence(key).toString(QKeySequence::NativeText);
    // The number shown is the whole id, with its mark, so the two sides of a nameless key stay
    // distinct.
    if (name.isEmpty() || key < 0) return u'#' + QString::number(keyId);
    if (keyId & kLeftKeyMark) return texts.leftKey(name);
    if (keyId & kRightKeyMark) return texts.rightKey(name);
    return name;
}

}  // namespace ostrel::call
