#pragma once

#include <functional>
#include <memory>

#include <QGuiApplication>

#include "base/task.h"

namespace ostrel {

/// The kind of application object that this system's services need. The arguments must outlive it.
std::unique_ptr<QGuiApplication> createGuiApplication(int& argc, char** argv);

/// Hands the memory that the start has used and freed back to the system, which the allocator would keep for
/// later. For once the first frame is shown.
void releaseFreedMemory();

/// Runs `free`, which lets go of much memory at once, and hands what it freed back to the system.
void freeAndRelease(const std::function<void()>& free);

/// Hands the whole pages within `text` back to the system while its buffer is still held, for a large text
/// that nothing reads again: what they held is lost.
void releasePagesOf(QByteArrayView text);

/// Shows a failure with the system's own means, for when ours did not come up. Finishes when it is dismissed.
Task<> showFatalError(QString title, QString message);

}  // namespace ostrel
