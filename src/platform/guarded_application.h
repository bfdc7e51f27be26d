#pragma once

#include <QCoreApplication>

#include "base/event_failure.h"

namespace ostrel {

/// An application object whose event delivery keeps a failure that escaped an event handler from ending the
/// program: it goes to `reportEventFailure`, and the event counts as not handled.
template <typename Application>
class GuardedApplication final : public Application {
public:
    using Application::Application;

    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return Application::notify(receiver, event);
        } catch (...) {
            reportEventFailure(std::current_exception());
            return false;
        }
    }
};

}  // namespace ostrel
