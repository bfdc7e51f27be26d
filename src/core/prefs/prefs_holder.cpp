/*
 * Flushes the store in a detached coroutine, then emits `saved`, or `saveFailed` if a `FileError`
 * was thrown.
 */
#include "core/prefs/prefs_holder.h"

#include "base/files.h"
#include "platform/preference_store.h"

namespace ostrel {

Detached PrefsHolder::confirmWrite() {
    try {
        co_await _store.flush();
    } catch (const FileError& error) {
        emit saveFailed(error.message());
        co_return;
    }
    emit saved();
}

}  // namespace ostrel
