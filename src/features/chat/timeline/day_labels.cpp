/*
 * Names a day by its distance from another, with the calendar language's words close by and a date
 * pattern further off; a day still to come counts as today.
 */
#include "features/chat/timeline/day_labels.h"

#include "core/l10n/common_strings.h"
#include "features/chat/base/chat_strings.h"

namespace ostrel {

QString formatDaySeparator(QDate day, QDate today, Strings strings) {
    constexpr int kDaysPerWeek = 7;
    const ChatStrings texts(strings);
    const qint64 daysAgo = day.daysTo(today);
    if (daysAgo < 1) return CommonStrings(strings).today();
    if (daysAgo == 1) return CommonStrings(strings).yesterday();
    // Six days ago still gets its weekday; at seven the name would be today's own.
    if (daysAgo < kDaysPerWeek) return strings.locale().dayName(day.dayOfWeek());
    return strings.locale().toString(
        day, day.year() == today.year() ? texts.monthAndDayPattern() : texts.fullDatePattern());
}

}  // namespace ostrel
