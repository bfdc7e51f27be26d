/*
 * Lets the user choose how a room notifies and, when it is muted, for how long. The level sheet
 * and the mute sheet both lead to applyRoomNotifyLevel, which writes the level and shows the
 * outcome; picking the muted level in the first sheet opens the second, which adds an optional
 * end. A sheet that is dismissed changes nothing. Both sheets find the choice by the position of
 * its row, so the order of choices and rows has to agree. The wording for a timed mute comes from
 * describeMuteEnd, in the rows as well as in the confirmation.
 */
#include "core/l10n/locale_controller.h"
#include "core/matrix/display_names.h"
#include "core/matrix/room_status.h"
#include "core/overlays/moment_picker.h"
#include "core/overlays/overlays.h"
#include "core/prefs/room_levels.h"
#include "core/utils/format.h"
#include "features/rooms/actions/room_action_strings.h"
#include "features/rooms/actions/room_commands.h"
#include "matrix/rooms/room.h"
#include "views/core.h"

namespace ostrel {
namespace {

using matrix::Room;

/// The fixed lengths that the mute sheet offers.
enum class MutePeriod { oneHour, eightHours, oneDay, oneWeek };

// The mute sheet lists its fixed periods in this order, and its choices and labels are matched by
// index into this array.
constexpr std::array kMutePeriods = {MutePeriod::oneHour, MutePeriod::eightHours, MutePeriod::oneDay,
                                     MutePeriod::oneWeek};

std::chrono::seconds lengthOf(MutePeriod period) {
    switch (period) {
        case MutePeriod::oneHour: return 1h;
        case MutePeriod::eightHours: return 8h;
        case MutePeriod::oneDay: return 24h;
        case MutePeriod::oneWeek: return 7 * 24h;
    }
    // Each enumerator returns above. A new period needs a case here and in labelOf, since reaching
    // this line is undefined behaviour in a release build.
    Q_UNREACHABLE();
}

QString labelOf(MutePeriod period, const RoomActionStrings& texts) {
    switch (period) {
        case MutePeriod::oneHour: return texts.forOneHour();
        case MutePeriod::eightHours: return texts.forEightHours();
        case MutePeriod::oneDay: return texts.forOneDay();
        case MutePeriod::oneWeek: return texts.forOneWeek();
    }
    Q_UNREACHABLE();
}
// Counted from today, this bounds the dates that the picker offers for an end chosen by hand.
constexpr int kLongestMuteDays = 365;

}  // namespace

// Unmuting sets the level to all, whatever level the room had before it was muted. Muting writes
// nothing until a row of the sheet is chosen.
Task<> RoomCommands::toggleMuted(Room& room) {
    return isMuted(room) ? applyRoomNotifyLevel(room, RoomNotifyLevel::all) : showMuteSheet(room);
}

Task<> RoomCommands::showNotifyLevelSheet(Room& room) {
    using enum RoomNotifyLevel;
    // The sheet reports a row index that is looked up here again after it closes, so each language
    // must append its rows in this order, one for each level.
    constexpr std::array kLevels = {alarm, all, silent, mentions, muted, ghost};
    const RoomNotifyLevel current = _services.levels.levelOf(room);

    // In each language at once, so that the open sheet can take up another one without the room.
    QHash<QString, QList<SheetAction>> rows;
    for (const Strings strings : kSupportedLocales) {
        const RoomActionStrings texts(strings);
        for (const RoomNotifyLevel level : kLevels) {
            // The row of the current level describes the state instead of the level in general:
            // for a timed mute it names the end, which the general description could not.
            rows[strings.languageCode()].append(
                {.icon = iconOf(level),
                 .label = notifyLevelLabel(level, strings),
                 .subtitle = level == current ? texts.currentlyOn(describeCurrentLevel(room, strings))
                                              : notifyLevelDescription(level, strings),
                 .selected = level == current});
        }
    }
    // Shared between the view and this coroutine, so that the picked row can still be read after
    // the sheet has closed.
    const auto sheet = std::make_shared<ActionSheetController>(
        [rows](Strings strings) { return rows.value(strings.languageCode()); },
        [ghosted = current == ghost](Strings strings) {
            return ghosted ? RoomActionStrings(strings).ghostNote() : QString();
        });
    co_await _services.overlays.showOstrelSheet(View(views::core::ActionSheet, sheet),
                                                [name = roomDisplayName(room)](Strings strings) {
                                                    return RoomActionStrings(strings).notificationsFor(name);
                                                });
    if (!sheet->picked()) co_return;
    const RoomNotifyLevel level = kLevels[*sheet->picked()];
    // Muted needs one more answer, the length, so it goes through the mute sheet. That also holds
    // when the room is muted already, which lets the user choose a new end.
    co_await (level == muted ? showMuteSheet(room) : applyRoomNotifyLevel(room, level));
}

Task<> RoomCommands::showMuteSheet(Room& room) {
    struct Choice {
        std::optional<QDateTime> until;
        bool byHand = false;
    };
    // Read once, so that the ends in the subtitles are the ones that get written. With the sheet
    // opened at 14:00 and one hour picked at 14:05, the mute ends at 15:00.
    const QDateTime now = _services.clock.now();
    QList<Choice> choices;
    for (const MutePeriod period : kMutePeriods)
        choices.append(Choice{now.addSecs(lengthOf(period).count())});
    // After the timed choices come the end picked by hand and then the empty choice, which means
    // no end. The rows below must follow the same order.
    choices.append(Choice{.byHand = true});
    choices.append(Choice{});
    // In each language at once, so that the open sheet can take up another one.
    QHash<QString, QList<SheetAction>> rows;
    for (const Strings strings : kSupportedLocales) {
        const RoomActionStrings texts(strings);
        QList<SheetAction>& shown = rows[strings.languageCode()];
        for (int i = 0; i < static_cast<int>(kMutePeriods.size()); ++i) {
            // Reading the end without a check holds only because the first choices were made from
            // kMutePeriods, each with an end.
            shown.append({"notifications_paused", labelOf(kMutePeriods[i], texts),
                          describeMuteEnd(*choices[i].until, strings)});
        }
        shown.append({"event", texts.pickEnd()});
        shown.append({"notifications_off", texts.untilTurnedOn(), texts.noEnd()});
    }

    auto choice = co_await _services.overlays.showOstrelSheet(
        choices, [rows](Strings strings) { return rows.value(strings.languageCode()); },
        [name = roomDisplayName(room)](Strings strings) { return RoomActionStrings(strings).mute(name); });
    if (!choice) co_return;
    if (choice->byHand) {
        // An empty result has to stop here. Passed on, it would mean a mute without end, which the
        // user did not ask for.
        choice->until = co_await pickUntil();
        if (!choice->until) co_return;
    }
    co_await applyRoomNotifyLevel(room, RoomNotifyLevel::muted, choice->until);
}

// With an end given, the confirmation names that end; without one it is the level's own text. Both
// are worded in the language in use when the write starts.
Task<> RoomCommands::applyRoomNotifyLevel(Room& room, RoomNotifyLevel level,
                                          std::optional<QDateTime> mutedUntil) {
    const QString success =
        mutedUntil ? describeMuteEnd(*mutedUntil) : notifyLevelConfirmation(level, Strings::current());
    co_await _services.overlays.runWithFeedback(
        this, _services.levels.writeRoomNotifyLevel(room, level, mutedUntil), success);
}

QString RoomCommands::mutedUntilText(const Room& room, Strings strings) const {
    const auto until = _services.levels.mutedUntil(room);
    return until ? describeMuteEnd(*until, strings) : QString();
}

// Relies on mutedUntilText being empty for a room without a timed mute, and then falls back to the
// description of its level.
QString RoomCommands::describeCurrentLevel(const Room& room, Strings strings) const {
    const QString end = mutedUntilText(room, strings);
    return end.isEmpty() ? notifyLevelDescription(_services.levels.levelOf(room), strings) : end;
}

QString RoomCommands::describeMuteEnd(const QDateTime& until, Strings strings) const {
    return RoomActionStrings(strings).mutedUntil(formatScheduleTime(until, _services.clock.now(), strings));
}

// Returns nothing both when the picker is cancelled and when the chosen moment has passed. The
// caller can treat the two alike, as the second has been reported here.
Task<std::optional<QDateTime>> RoomCommands::pickUntil() {
    const QDateTime now = _services.clock.now();
    const auto until =
        co_await pickMoment(_services.overlays, {.initialDate = now.date(),
                                                 .initialTime = now.addMSecs(Duration(1h).count()).time(),
                                                 .first = now.date(),
                                                 .last = now.date().addDays(kLongestMuteDays)});
    // The clock is read anew because time goes by while the picker is open: 15:00 chosen at 14:59
    // but confirmed at 15:01 is refused. A cancelled picker returns here without a message.
    if (!until || *until > _services.clock.now()) co_return until;
    _services.overlays.showErrorSnack(std::make_exception_ptr(Error(RoomActionStrings().momentHasPassed())));
    co_return std::nullopt;
}

}  // namespace ostrel
