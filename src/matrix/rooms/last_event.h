#pragma once

#include "matrix/event.h"

namespace ostrel::matrix {

/// Whether `event` is something that a person said or started, rather than an edit, a reaction or
/// bookkeeping.
bool isConversation(const Event& event);

/// The event that stands for a room in a list, with its latest edit.
struct LastEvent {
    EventPtr event;
    EventPtr edit;

    /// Takes account of the next event of the timeline.
    void advance(const EventPtr& next);
    /// Whether older events could not make a better one.
    bool isFinal() const { return event && isConversation(*event); }
    EventPtr shown() const;
};

}  // namespace ostrel::matrix
