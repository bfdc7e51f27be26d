#pragma once

#include <QPointer>

#include "base/clock.h"
#include "base/task.h"
#include "core/overlays/overlay_controller.h"
#include "features/chat/scheduling/scheduled_message.h"

namespace ostrel {

class Overlays;
class ScheduledMessagesController;

struct ScheduleServices {
    ScheduledMessagesController& scheduled;
    Overlays& overlays;
    Clock& clock;
};

/// Asks when to send `message`, schedules it, and says who will send it. False if no moment was chosen,
/// `view` had gone by then, or the message could not be saved.
Task<bool> scheduleMessage(ScheduleServices services, ScheduledMessage message, QPointer<QObject> view);

struct ScheduleChoice {
    Q_GADGET
    QML_VALUE_TYPE(scheduleChoice)
    Q_PROPERTY(QString label MEMBER label CONSTANT)
    Q_PROPERTY(QString when MEMBER when CONSTANT)

public:
    QString label;
    QString when;
    QDateTime moment;
};

/// The sheet "Send later". Its choices are those of the moment at which it opened.
class ScheduleSheetController : public ostrel::OverlayController {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(QString preview MEMBER _preview CONSTANT)
    Q_PROPERTY(QVariantList choices MEMBER _choices CONSTANT)
    Q_PROPERTY(bool serverHolds MEMBER _serverHolds NOTIFY serverHoldsChanged)

public:
    ScheduleSheetController(ScheduleServices services, const QString& body);

    Q_INVOKABLE void pick(const ostrel::ScheduleChoice& choice) { finish(choice.moment); }
    Q_INVOKABLE Detached pickCustom();
    const std::optional<QDateTime>& moment() const { return _moment; }

signals:
    void serverHoldsChanged();

private:
    Detached askServer();
    void finish(const QDateTime& moment);

    ScheduleServices _services;
    QString _preview;
    QVariantList _choices;
    bool _serverHolds = false;
    std::optional<QDateTime> _moment;
};

}  // namespace ostrel
