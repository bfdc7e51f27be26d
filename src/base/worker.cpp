/*
 * Runs a thread whose quit is posted behind its queued jobs, so they finish first.
 */
#include "base/worker.h"

namespace ostrel {

Worker::Worker(const QString& name) {
    _thread.setObjectName(name);
    _context.moveToThread(&_thread);
    _thread.start();
}

Worker::~Worker() {
    post(_context, [this] { _thread.quit(); });
    _thread.wait();
}

}  // namespace ostrel
