#pragma once

#include <optional>

#include <QDateTime>

#include "core/l10n/catalogue.h"
#include "features/call/controller/call_state.h"
#include "features/call/ring/call_sounds.h"

namespace ostrel::call {

/// The status line of a call: its phase, or while connected the time since it connected.
QString callStatusText(const CallState& state, const QDateTime& now, Strings strings);
/// Why a call ended, for the end view; empty for an own hang-up or decline.
QString callEndReasonText(std::optional<CallEndReason> reason, Strings strings);

/// The column count for `count` equal tiles in a box of width ÷ height `aspect` whose tiles come closest to
/// 4:3; among equals the fewest columns. A box without a usable aspect gets one column.
int callGridColumns(int count, double aspect);

/// What a participant's tile calls it: "You" for the own one, and on a screen tile whose screen it is.
QString tileName(const CallParticipantView& participant, bool screen, Strings strings);

/// The cue that a change of the call sounds in a voice channel, if any. Arrivals and departures in the first
/// 1.5 s after connecting sound none.
std::optional<VoiceCue> voiceCueFor(const std::optional<CallState>& previous, const CallState& next,
                                    const QDateTime& now);

/// Whether a key may open the microphone: not one that types (`text` is what it types) or moves focus.
bool pushToTalkKeyAllowed(int key, const QString& text);
/// A push-to-talk key is kept as Qt's key id, which names the left and the right Shift, Control, Alt and
/// system key alike, marked with the side that the event's native scan code tells. The marks lie above Qt's
/// key ids, and mean the same on every system, as the preference follows the user to other devices.
constexpr int kLeftKeyMark = 0x2000'0000;
constexpr int kRightKeyMark = 0x4000'0000;
/// The push-to-talk id of a key event.
int pushToTalkKeyId(int key, quint32 nativeScanCode);
/// Whether a key event is the push-to-talk key `wanted`. A key kept without its side is either one.
bool isPushToTalkKey(int wanted, int key, quint32 nativeScanCode);
/// The key's name, "Right Ctrl" for a marked one, or "#" and its number when it has none.
QString pushToTalkKeyLabel(int keyId, Strings strings);

}  // namespace ostrel::call
