/*
 * Turns a preset into a moment, and into the label that names it. Both switches leave the last
 * preset to the return below them, so a new enumerator without a case would be taken for next
 * Monday.
 */
#include "features/chat/scheduling/schedule_preset.h"

#include "features/chat/scheduling/schedule_strings.h"

namespace ostrel {
namespace {

constexpr int kMorningHour = 8;
constexpr int kStartOfWeekHour = 9;
constexpr int kEveningHour = 18;

/// Counts days by the calendar, since one on which the clocks change has not 24 hours.
QDateTime daysLaterAt(QDateTime moment, int days, int hour) {
    moment.setTime(QTime(hour, 0));
    return moment.addDays(days);
}

}  // namespace

QDateTime resolve(SchedulePreset preset, const QDateTime& now) {
    switch (preset) {
        case SchedulePreset::inOneHour: return now.addDuration(std::chrono::hours(1));
        case SchedulePreset::thisEvening:
            // At 17:59 this is 18:00 today; from 18:00 on it is 18:00 tomorrow.
            return daysLaterAt(now, now.time().hour() < kEveningHour ? 0 : 1, kEveningHour);
        case SchedulePreset::tomorrowMorning: return daysLaterAt(now, 1, kMorningHour);
        case SchedulePreset::nextMonday: break;
    }
    // `dayOfWeek` runs from 1 for Monday to 7 for Sunday: Sunday gives 8 - 7 = 1 day and Monday
    // gives 7, so the result is never today.
    return daysLaterAt(now, Qt::Sunday + 1 - now.date().dayOfWeek(), kStartOfWeekHour);
}

QString labelOf(SchedulePreset preset, Strings strings) {
    const ScheduleStrings texts(strings);
    switch (preset) {
        case SchedulePreset::inOneHour: return texts.inOneHour();
        case SchedulePreset::thisEvening: return texts.thisEvening();
        case SchedulePreset::tomorrowMorning: return texts.tomorrowMorning();
        case SchedulePreset::nextMonday: break;
    }
    return texts.nextMonday();
}

}  // namespace ostrel
