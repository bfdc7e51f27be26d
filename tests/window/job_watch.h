#pragma once

#include <functional>

#include <QChildEvent>
#include <QPointer>

#include "core/jobs/jobs.h"

namespace ostrel::test {

/// Hands each job that `jobs` starts to `then`, in the next turn of the event loop: its work waits by then
/// for the first time, so that a test may close a screen or stop the job before the work has done anything.
///
///     const JobWatch leaves(app.get(jobsProvider), [&](Job&) { app.go("/rooms"); });
class JobWatch : public QObject {
public:
    JobWatch(Jobs& jobs, std::function<void(Job&)> then) : _then(std::move(then)) {
        jobs.installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::ChildAdded) return false;
        if (auto* job = qobject_cast<Job*>(static_cast<QChildEvent*>(event)->child())) {
            QMetaObject::invokeMethod(
                this,
                [this, job = QPointer(job)] {
                    if (job) _then(*job);
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    std::function<void(Job&)> _then;
};

}  // namespace ostrel::test
