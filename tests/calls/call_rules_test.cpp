/*
 * Checks the rules behind the call views by plain calls: how many columns the tiles get, the texts
 * for a phase, an ending and a tile, the sound for a change of state, and the keys that
 * push-to-talk accepts. The current time and the table of strings are handed in as arguments, so
 * no test waits or depends on the system's clock or language. Cases sit in pairs on both sides of
 * a limit, so a shifted limit fails one of the two.
 */
#include "features/call/ui/call_rules.h"

namespace ostrel::test {
namespace {

using namespace call;

TEST(CallGridColumns, ComeClosestToFourByThreeWithTheFewestColumnsAmongEquals) {
    struct Case {
        double aspect;
        int count;
        int columns;
    };
    const double wide = 16.0 / 9.0;
    // The expected counts fit a plain difference between a tile's aspect and 4:3. Eight tiles at
    // 16:9 give 16:9 tiles in 3 columns and 3 rows, and 8:9 tiles in 4 columns and 2 rows; both
    // are 4/9 off, so the fewer columns win. Five at 4:3 take 3 columns, since 8:9 is 4/9 off
    // while the 2:1 tiles of 2 columns are 2/3 off.
    for (const Case& c : {Case{wide, 1, 1}, Case{wide, 2, 2}, Case{wide, 3, 2}, Case{wide, 4, 3},
                          Case{wide, 8, 3}, Case{wide, 9, 4}, Case{wide, 12, 4}, Case{4.0 / 3.0, 2, 2},
                          Case{4.0 / 3.0, 4, 2}, Case{4.0 / 3.0, 5, 3}, Case{4.0 / 3.0, 9, 3}, Case{1, 2, 1},
                          Case{1, 3, 2}, Case{1, 6, 2}, Case{9.0 / 16.0, 2, 1}})
        EXPECT_EQ(callGridColumns(c.count, c.aspect), c.columns) << c.count << " in " << c.aspect;
    // No column count is closest here: comparisons with NaN are false, and an infinite aspect is
    // infinitely far off for each count. The answer must still be a usable number of columns.
    EXPECT_EQ(callGridColumns(4, std::numeric_limits<double>::quiet_NaN()), 1);
    EXPECT_EQ(callGridColumns(4, std::numeric_limits<double>::infinity()), 1);
}

TEST(CallStatusText, TellsThePhaseOrTheTimeSinceConnecting) {
    const QDateTime start({2026, 3, 10}, {12, 0});
    CallState state{.phase = CallPhase::connected, .connectedAt = start};
    EXPECT_EQ(callStatusText(state, start.addSecs(5), StringsEn), "0:05");
    EXPECT_EQ(callStatusText(state, start.addSecs(3599), StringsEn), "59:59");
    EXPECT_EQ(callStatusText(state, start.addSecs(3600), StringsEn), "1:00:00");
    // A clock that stands before connectedAt must count as zero and not give a negative time.
    EXPECT_EQ(callStatusText(state, start.addSecs(-3), StringsEn), "0:00");
    // Connected but without a start time there is nothing to count from, so the phase is named
    // instead.
    state.connectedAt.reset();
    EXPECT_EQ(callStatusText(state, start, StringsDe), "Verbunden");
    EXPECT_EQ(callStatusText({.phase = CallPhase::ringingOutgoing}, start, StringsEn),
              QString::fromUtf8("Ringing…"));
    EXPECT_EQ(callStatusText({.phase = CallPhase::ringingIncoming, .video = true}, start, StringsEn),
              "Incoming voice call");
    EXPECT_EQ(callStatusText({.phase = CallPhase::reconnecting}, start, StringsDe),
              QString::fromUtf8("Verbindung wird wiederhergestellt…"));
    EXPECT_EQ(callStatusText({}, start, StringsEn), "");
}

TEST(CallEndReasonText, SaysWhyUnlessTheUserEndedIt) {
    EXPECT_EQ(callEndReasonText(CallEndReason::remoteLeft, StringsEn), "The other side hung up.");
    EXPECT_EQ(callEndReasonText(CallEndReason::noAnswer, StringsDe), "Niemand hat abgenommen.");
    EXPECT_EQ(callEndReasonText(CallEndReason::declined, StringsEn), "The call was declined.");
    // Hanging up and rejecting are the user's own acts, so they give an empty text, as does a call
    // that has no reason yet.
    EXPECT_EQ(callEndReasonText(CallEndReason::hangUp, StringsEn), "");
    EXPECT_EQ(callEndReasonText(CallEndReason::rejected, StringsEn), "");
    EXPECT_EQ(callEndReasonText(std::nullopt, StringsEn), "");
}

TEST(TileName, CallsTheOwnTileYouAndItsScreenYourScreen) {
    const CallParticipantView own{.displayName = "Kim", .isLocal = true};
    const CallParticipantView other{.displayName = "Noor"};
    EXPECT_EQ(tileName(own, false, StringsEn), "You");
    EXPECT_EQ(tileName(own, true, StringsEn), "Your screen");
    EXPECT_EQ(tileName(own, true, StringsDe), "Dein Bildschirm");
    // The name stands first in English and last in German, so the text needs a place for the name
    // and cannot be glued together in one fixed order.
    EXPECT_EQ(tileName(other, true, StringsEn), "Noor's screen");
    EXPECT_EQ(tileName(other, true, StringsDe), "Bildschirm von Noor");
}

TEST(VoiceCueFor, SoundsArrivalsAndDeparturesOnlyAfterTheFirstMoments) {
    const QDateTime connectedAt({2026, 3, 10}, {12, 0});
    const CallParticipantView self{.identity = "@me:x:A", .isLocal = true};
    const CallParticipantView kim{.identity = "@kim:x:K"};
    const CallParticipantView noor{.identity = "@noor:x:N"};
    const CallState alone{.phase = CallPhase::connected,
                          .roomId = matrix::RoomId("!r:x"),
                          .participants = {self, kim},
                          .connectedAt = connectedAt};
    CallState joined = alone;
    joined.participants.append(noor);
    CallState swapped = alone;
    swapped.participants = {self, noor};

    // Without an earlier state nobody can be said to have come or gone.
    EXPECT_EQ(voiceCueFor(std::nullopt, joined, connectedAt.addSecs(5)), std::nullopt);
    // The quiet time lasts 1.5 seconds from connectedAt: 1400 ms is still silent, and exactly 1500
    // ms already sounds.
    EXPECT_EQ(voiceCueFor(alone, joined, connectedAt.addMSecs(1400)), std::nullopt);
    EXPECT_EQ(voiceCueFor(alone, joined, connectedAt.addMSecs(1500)), VoiceCue::join);
    EXPECT_EQ(voiceCueFor(joined, alone, connectedAt.addSecs(3)), VoiceCue::leave);
    // Kim leaves and Noor comes in one step, so the number of participants stays at two. Only a
    // comparison by identity notices it, and the arrival wins over the departure.
    EXPECT_EQ(voiceCueFor(alone, swapped, connectedAt.addSecs(3)), VoiceCue::join);
    // The user's own connecting sounds at once; the quiet time does not hold it back.
    EXPECT_EQ(voiceCueFor(CallState{.phase = CallPhase::connecting}, alone, connectedAt), VoiceCue::join);
    for (const CallPhase phase :
         {CallPhase::connected, CallPhase::reconnecting, CallPhase::connecting, CallPhase::ringingOutgoing})
        EXPECT_EQ(voiceCueFor(CallState{.phase = phase}, CallState{.phase = CallPhase::ended}, connectedAt),
                  VoiceCue::leave);
    // A call that ends while it still rings here was never joined, so there is no departure to
    // sound.
    EXPECT_EQ(voiceCueFor(CallState{.phase = CallPhase::ringingIncoming},
                          CallState{.phase = CallPhase::ended}, connectedAt),
              std::nullopt);
}

TEST(PushToTalkKey, RefusesKeysThatTypeOrMoveFocus) {
    // The text is empty here even for Space, so these keys must be refused by their code; the
    // letter and the digit below are refused along with the text they type.
    for (const int key :
         {int(Qt::Key_Space), int(Qt::Key_Return), int(Qt::Key_Enter), int(Qt::Key_Tab), int(Qt::Key_Left),
          int(Qt::Key_Right), int(Qt::Key_Up), int(Qt::Key_Down), int(Qt::Key_Home), int(Qt::Key_End),
          int(Qt::Key_PageUp), int(Qt::Key_PageDown), int(Qt::Key_Backspace), int(Qt::Key_Delete)})
        EXPECT_FALSE(pushToTalkKeyAllowed(key, "")) << key;
    EXPECT_FALSE(pushToTalkKeyAllowed(Qt::Key_A, "a"));
    EXPECT_FALSE(pushToTalkKeyAllowed(Qt::Key_5, "5"));
    for (const int key :
         {int(Qt::Key_F1), int(Qt::Key_F8), int(Qt::Key_F12), int(Qt::Key_Control), int(Qt::Key_Shift)})
        EXPECT_TRUE(pushToTalkKeyAllowed(key, "")) << key;
    EXPECT_EQ(pushToTalkKeyLabel(Qt::Key_F8, StringsEn), "F8");
    // A key without a name is shown as its number in decimal: Qt::Key_unknown is 0x01ffffff, which
    // is 33554431.
    EXPECT_EQ(pushToTalkKeyLabel(Qt::Key_unknown, StringsEn), "#33554431");
}

TEST(PushToTalkKey, TheLeftAndTheRightOfAModifierAreTwoKeysByTheirScanCodes) {
    // The scan codes of this system's windowing: evdev codes plus 8.
    constexpr quint32 kLeftControl = 37;
    constexpr quint32 kRightControl = 105;
    constexpr quint32 kRightShift = 62;
    const int right = pushToTalkKeyId(Qt::Key_Control, kRightControl);
    const int left = pushToTalkKeyId(Qt::Key_Control, kLeftControl);
    EXPECT_NE(left, right);
    // The id has to carry the side and the key, or two right-hand modifiers would be taken for
    // each other.
    EXPECT_NE(right, pushToTalkKeyId(Qt::Key_Shift, kRightShift));
    EXPECT_TRUE(isPushToTalkKey(right, Qt::Key_Control, kRightControl));
    EXPECT_FALSE(isPushToTalkKey(right, Qt::Key_Control, kLeftControl));
    EXPECT_FALSE(isPushToTalkKey(left, Qt::Key_Control, kRightControl));
    // An id that is the bare Qt key names no side, so it matches the left and the right key alike.
    EXPECT_TRUE(isPushToTalkKey(Qt::Key_Control, Qt::Key_Control, kRightControl)) << "kept without its side";
    EXPECT_EQ(pushToTalkKeyId(Qt::Key_Control, 0), Qt::Key_Control) << "an event without a scan code";
    // F8 has no second side, so its scan code leaves the id unchanged.
    EXPECT_EQ(pushToTalkKeyId(Qt::Key_F8, 74), Qt::Key_F8);
    EXPECT_EQ(pushToTalkKeyLabel(right, StringsEn), "Right Ctrl");
    EXPECT_EQ(pushToTalkKeyLabel(left, StringsEn), "Left Ctrl");
    EXPECT_EQ(pushToTalkKeyLabel(left, StringsDe), "Strg links");
    EXPECT_EQ(pushToTalkKeyLabel(pushToTalkKeyId(Qt::Key_Shift, 0), StringsDe), "Umschalt");
}

}  // namespace
}  // namespace ostrel::test
