/*
 * Declares the question for a local moment and the controllers behind its two dialogs. The
 * calendar has one piece of changing state, the selected day, from which the month shown is
 * derived; every way of moving goes through `select`, which keeps the day in range. The time is
 * held as the two texts of its fields and parsed whenever it is needed. In both controllers the
 * answer stays empty until `confirm` accepts it.
 */
#pragma once

#include <optional>

#include <QDateTime>

#include "base/task.h"
#include "core/overlays/overlay_controller.h"

namespace ostrel {

class Overlays;

// `first` and `last` both belong to the allowed range. They limit the day only; the time is not
// checked against them.
struct MomentOptions {
    QDate initialDate;
    QTime initialTime;
    QDate first;
    QDate last;
};

/// Asks for a day and then for a time, and yields that local moment. It may lie in the past.
Task<std::optional<QDateTime>> pickMoment(Overlays& overlays, MomentOptions options);

/// One cell of a month's calendar; those before the first day have the number 0.
struct CalendarDay {
    Q_GADGET
    QML_VALUE_TYPE(calendarDay)
    Q_PROPERTY(int number MEMBER number CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(bool allowed MEMBER allowed CONSTANT)

public:
    int number = 0;
    QString name;
    bool allowed = false;
};

/// A calendar that shows the month of the selected day.
class DatePickerController : public ostrel::OverlayController {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(QStringList weekdays READ weekdays CONSTANT)
    Q_PROPERTY(QString monthName READ monthName NOTIFY monthChanged)
    Q_PROPERTY(QVariantList days READ days NOTIFY monthChanged)
    Q_PROPERTY(bool hasEarlierMonth READ hasEarlierMonth NOTIFY monthChanged)
    Q_PROPERTY(bool hasLaterMonth READ hasLaterMonth NOTIFY monthChanged)
    Q_PROPERTY(int selectedDay READ selectedDay NOTIFY selectionChanged)

public:
    DatePickerController(QDate initial, QDate first, QDate last);

    QStringList weekdays() const;
    QString monthName() const;
    QVariantList days() const;
    // With 10 March as the first day, March has no earlier month, as 1 March is not after it, but
    // April has one.
    bool hasEarlierMonth() const { return firstOfMonth() > _first; }
    // One allowed day in the next month is enough: if `_last` is 1 April, March has a later month.
    bool hasLaterMonth() const { return firstOfMonth().addMonths(1) <= _last; }
    int selectedDay() const { return _selected.day(); }

    // `number` counts from 1, as in `CalendarDay`, so it is an offset of `number - 1` from the
    // 1st.
    Q_INVOKABLE void selectDay(int number) { select(firstOfMonth().addDays(number - 1)); }
    Q_INVOKABLE void moveByDays(int days) { select(_selected.addDays(days)); }
    // Qt shortens the day where the target month lacks it: a month after 31 January is the last
    // day of February.
    Q_INVOKABLE void moveByMonths(int months) { select(_selected.addMonths(months)); }
    Q_INVOKABLE void confirm();
    std::optional<QDate> answer() const { return _answer; }

signals:
    void monthChanged();
    void selectionChanged();

private:
    // For the 17th this adds 1 - 17 = -16 days.
    QDate firstOfMonth() const { return _selected.addDays(1 - _selected.day()); }
    void select(QDate date);

    const QDate _first;
    const QDate _last;
    QDate _selected;
    std::optional<QDate> _answer;
};

class TimePickerController : public ostrel::OverlayController {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(QString hour MEMBER _hour NOTIFY changed)
    Q_PROPERTY(QString minute MEMBER _minute NOTIFY changed)
    Q_PROPERTY(bool valid READ isValid NOTIFY changed)

public:
    explicit TimePickerController(QTime initial);

    bool isValid() const { return time().isValid(); }
    Q_INVOKABLE void confirm();
    std::optional<QTime> answer() const { return _answer; }

signals:
    // Emitted by Qt's generated code when QML writes a new value to `hour` or `minute`, which also
    // makes bindings to `valid` read it again.
    void changed();

private:
    // "H:m" takes one or two digits, so "9" and "5" give 09:05, while an hour of "24" or an empty
    // field gives an invalid time.
    QTime time() const { return QTime::fromString(_hour + ':' + _minute, u"H:m"); }

    QString _hour;
    QString _minute;
    std::optional<QTime> _answer;
};

}  // namespace ostrel
