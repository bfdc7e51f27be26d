#pragma once

#include <QDate>

#include "core/l10n/catalogue.h"

namespace ostrel {

/// "Today", "Yesterday", the weekday within a week, else the date, with its year unless that is this one.
QString formatDaySeparator(QDate day, QDate today, Strings strings);

}  // namespace ostrel
