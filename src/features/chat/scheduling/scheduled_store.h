#pragma once

#include <QList>

#include "features/chat/scheduling/scheduled_message.h"

namespace ostrel {

class PreferenceStore;

inline constexpr char kScheduledKeyPrefix[] = "ostrel.scheduled.";

QString scheduledMessagesKey(const QString& account);

/// Earliest first. A malformed entry is left out.
QList<ScheduledMessage> readScheduledMessages(const PreferenceStore& preferences, const QString& account);

/// A stored list that cannot be read is kept under a key beside it.
void writeScheduledMessages(PreferenceStore& preferences, const QString& account,
                            QList<ScheduledMessage> list);

/// The stored list of one account. Each change applies to the list as it is at that moment, so operations
/// that wait for the network in between do not undo each other.
class ScheduledQueue {
public:
    ScheduledQueue(PreferenceStore& preferences, QString account)
        : _preferences(preferences), _account(std::move(account)) {}

    QList<ScheduledMessage> messages() const { return readScheduledMessages(_preferences, _account); }
    bool contains(const QString& id) const;

    void add(const ScheduledMessage& message);
    // Both do nothing for a message that is no longer listed.
    void remove(const QString& id);
    void setFailure(const QString& id, const QString& failure);

private:
    PreferenceStore& _preferences;
    QString _account;
};

}  // namespace ostrel
