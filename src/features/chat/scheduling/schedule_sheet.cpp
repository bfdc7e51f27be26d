/*
 * Lets the user choose a moment for a message and passes the message on to be scheduled.
 * `scheduleMessage` opens the sheet and waits for it to close; the controller leaves the choice in
 * an optional moment, which stays empty if the sheet is dismissed. The presets and the custom
 * picker both end in `finish`. Whether the server can hold messages is asked meanwhile, and the
 * answer reaches the sheet by a signal.
 */
#include "features/chat/scheduling/schedule_sheet.h"

#include "core/overlays/moment_picker.h"
#include "core/overlays/overlays.h"
#include "core/utils/format.h"
#include "features/chat/scheduling/schedule_preset.h"
#include "features/chat/scheduling/schedule_strings.h"
#include "features/chat/scheduling/scheduled_messages.h"
#include "views/chat/scheduling.h"

namespace ostrel {
namespace {

constexpr qsizetype kPreviewLength = 160;
constexpr int kMostDaysAhead = 365;

QString confirmationOf(const ScheduledMessage& message, const QDateTime& now) {
    const QString when = formatScheduleTime(message.sendAt, now, Strings::current());
    return message.carrier == ScheduleCarrier::server ? ScheduleStrings().scheduledOnServer(when)
                                                      : ScheduleStrings().scheduledOnDevice(when);
}

}  // namespace

Task<bool> scheduleMessage(ScheduleServices services, ScheduledMessage message, QPointer<QObject> view) {
    const auto sheet = std::make_shared<ScheduleSheetController>(services, message.body);
    co_await services.overlays.showOstrelSheet(View(views::chat::scheduling::ScheduleSheet, sheet),
                                               ScheduleStrings().sendLater());
    if (!sheet->moment() || !view) co_return false;

    message.sendAt = *sheet->moment();
    const auto scheduled =
        co_await services.overlays.runWithFeedback(view, services.scheduled.schedule(message));
    // The text is built from the returned message, since `schedule` decides the carrier. `view` is
    // tested again because it may have gone during the wait; that does not change the result.
    if (scheduled && view) services.overlays.showInfoSnack(confirmationOf(*scheduled, services.clock.now()));
    co_return scheduled.has_value();
}

ScheduleSheetController::ScheduleSheetController(ScheduleServices services, const QString& body)
    : _services(services), _preview(oneLine(body, kPreviewLength)) {
    // One reading of the clock serves all the choices, so that their moments and texts agree.
    const QDateTime now = services.clock.now();
    for (const SchedulePreset preset : kSchedulePresets) {
        const QDateTime moment = resolve(preset, now);
        _choices.append(
            QVariant::fromValue(ScheduleChoice{.label = labelOf(preset, Strings::current()),
                                               .when = formatScheduleTime(moment, now, Strings::current()),
                                               .moment = moment}));
    }
    askServer();
}

Detached ScheduleSheetController::pickCustom() {
    const QDateTime now = _services.clock.now();
    // Date and time both come from this one moment: at 23:30 it is 00:30 of the next day.
    const QDateTime suggested = resolve(SchedulePreset::inOneHour, now);
    const auto moment = co_await pickMoment(_services.overlays, {.initialDate = suggested.date(),
                                                                 .initialTime = suggested.time(),
                                                                 .first = now.date(),
                                                                 .last = now.date().addDays(kMostDaysAhead)});
    if (!moment) co_return;
    // The bounds given to the picker are whole days, and time passes while it is open, so the
    // choice is compared with a fresh reading. A moment equal to now is refused too, and the sheet
    // stays open for another try.
    if (*moment > _services.clock.now()) co_return finish(*moment);
    _services.overlays.showSnack({.text = ScheduleStrings().momentHasPassed(), .isError = true}).detach();
}

Detached ScheduleSheetController::askServer() {
    _serverHolds = co_await _services.scheduled.serverScheduling();
    emit serverHoldsChanged();
}

void ScheduleSheetController::finish(const QDateTime& moment) {
    // Set before closing, because `scheduleMessage` reads it once the sheet is gone.
    _moment = moment;
    close();
}

}  // namespace ostrel
