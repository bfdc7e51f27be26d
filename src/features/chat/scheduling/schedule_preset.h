#pragma once

#include <array>

#include <QDateTime>

#include "core/l10n/catalogue.h"

namespace ostrel {

enum class SchedulePreset { inOneHour, thisEvening, tomorrowMorning, nextMonday };

inline constexpr std::array kSchedulePresets{SchedulePreset::inOneHour, SchedulePreset::thisEvening,
                                             SchedulePreset::tomorrowMorning, SchedulePreset::nextMonday};

/// The moment that `preset` means at `now`, in the zone of `now`.
QDateTime resolve(SchedulePreset preset, const QDateTime& now);
QString labelOf(SchedulePreset preset, Strings strings);

}  // namespace ostrel
