#pragma once

#include "base/provider.h"
#include "base/task.h"
#include "core/ports/port.h"

namespace ostrel {

/// What the settings may ask of the messages that wait to be sent later.
class ScheduledMessagesPort : public Port {
    Q_OBJECT

public:
    /// Of the active account; `changed` follows it.
    virtual int waitingCount() const { return 0; }
    /// Opens the sheet of all of them.
    virtual Detached showAll() { return {}; }
};

extern const Provider<ScheduledMessagesPort> scheduledMessagesPortProvider;

}  // namespace ostrel
