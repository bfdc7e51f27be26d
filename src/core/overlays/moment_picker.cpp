/*
 * Asks for a date and then a time in two dialogs, one after the other, and joins the answers. The
 * coroutine shares each controller with its dialog's view, waits until the dialog closes and then
 * reads the answer. Only a confirmation sets an answer, so a dialog closed in another way ends the
 * whole question without a result. The calendar's cells and names are worked out from the selected
 * day and the interface's locale at each call.
 */
#include "core/overlays/moment_picker.h"

#include "core/l10n/catalogue.h"
#include "core/overlays/overlays.h"
#include "core/utils/format.h"
#include "views/core.h"

namespace ostrel {
namespace {

constexpr int kDaysPerWeek = 7;

QLocale interfaceLocale() {
    return Strings::current().locale();
}

}  // namespace

// `overlays` is used again after the first wait, so it must outlive the task; `options` is taken
// by value and stays in the coroutine's frame.
Task<std::optional<QDateTime>> pickMoment(Overlays& overlays, MomentOptions options) {
    const auto date =
        std::make_shared<DatePickerController>(options.initialDate, options.first, options.last);
    co_await overlays.showDialog(View(views::core::DatePickerDialog, date));
    if (!date->answer()) co_return std::nullopt;

    const auto time = std::make_shared<TimePickerController>(options.initialTime);
    co_await overlays.showDialog(View(views::core::TimePickerDialog, time));
    if (!time->answer()) co_return std::nullopt;
    co_return QDateTime(*date->answer(), *time->answer());
}

// `std::clamp` requires that `first` is not after `last`. An initial day outside the range becomes
// the nearer bound.
DatePickerController::DatePickerController(QDate initial, QDate first, QDate last)
    : _first(first), _last(last), _selected(std::clamp(initial, first, last)) {}

QStringList DatePickerController::weekdays() const {
    const QLocale locale = interfaceLocale();
    QStringList names;
    // Qt counts weekdays from 1 for Monday to 7 for Sunday. In a week that starts on Sunday, i = 0
    // gives (7 - 1 + 0) % 7 + 1 = 7, and i = 1 gives 1, Monday.
    for (int i = 0; i < kDaysPerWeek; ++i)
        names.append(
            locale.dayName((locale.firstDayOfWeek() - 1 + i) % kDaysPerWeek + 1, QLocale::NarrowFormat));
    return names;
}

QString DatePickerController::monthName() const {
    return interfaceLocale().toString(_selected, u"MMMM yyyy");
}

QVariantList DatePickerController::days() const {
    // Adding a week before the remainder keeps it from being negative. If the 1st is a Wednesday
    // and weeks start on Sunday, (3 - 7 + 7) % 7 = 3 blanks come first.
    const int blanks =
        (firstOfMonth().dayOfWeek() - interfaceLocale().firstDayOfWeek() + kDaysPerWeek) % kDaysPerWeek;
    QVariantList cells(blanks, QVariant::fromValue(CalendarDay()));
    for (QDate date = firstOfMonth(); date.month() == _selected.month(); date = date.addDays(1)) {
        // Days outside the range keep their cell, so that the columns still match the weekdays;
        // they are only marked as not allowed.
        cells.append(QVariant::fromValue(CalendarDay{date.day(), formatMediumDate(date, Strings::current()),
                                                     date >= _first && date <= _last}));
    }
    return cells;
}

void DatePickerController::confirm() {
    _answer = _selected;
    close();
}

void DatePickerController::select(QDate date) {
    const QDate monthBefore = firstOfMonth();
    // A move past a bound stops at it: with 20 March as the last day, a month on from 25 February
    // selects 20 March.
    _selected = std::clamp(date, _first, _last);
    if (firstOfMonth() != monthBefore) emit monthChanged();
    emit selectionChanged();
}

TimePickerController::TimePickerController(QTime initial)
    : _hour(initial.toString(u"HH")), _minute(initial.toString(u"mm")) {}

void TimePickerController::confirm() {
    // An invalid time leaves the dialog open, without an answer.
    if (!isValid()) return;
    _answer = time();
    close();
}

}  // namespace ostrel
