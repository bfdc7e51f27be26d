#pragma once

#include "base/clock.h"
#include "base/task.h"
#include "features/chat/scheduling/scheduled_message.h"

namespace ostrel {

class ActiveClient;
class PreferenceStore;

/// The scheduled messages of the active account. Each operation stays with the account that it began on.
class ScheduledMessagesController : public QObject {
    Q_OBJECT

public:
    ScheduledMessagesController(ActiveClient& active, PreferenceStore& preferences, Clock& clock);

    /// Earliest first.
    const QList<ScheduledMessage>& messages() const { return _messages; }
    QList<ScheduledMessage> scheduledForRoom(const matrix::RoomId& room) const;

    /// Whether the homeserver offers to hold messages; false when it cannot be asked.
    Task<bool> serverScheduling();

    /// Gives `message` its id and its carrier: the server if that takes it, else this device. Fails only if
    /// the list cannot be saved.
    Task<ScheduledMessage> schedule(ScheduledMessage message);
    /// Fails, and keeps the message, if the server may still send it.
    Task<> cancel(ScheduledMessage message);
    /// Also runs by itself: at the start, after a switch of accounts, and every half minute.
    Detached sendDue();

signals:
    void changed();

private:
    void reload();
    QString nextId();

    ActiveClient& _active;
    PreferenceStore& _preferences;
    Clock& _clock;
    Timer _timer;
    QList<ScheduledMessage> _messages;
    qint64 _lastIdNumber = 0;
    bool _sending = false;
};

extern const Provider<ScheduledMessagesController> scheduledMessagesProvider;

}  // namespace ostrel
