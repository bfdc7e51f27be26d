/*
 * Keeps the locations of removed pages in a list whose last entry is the one to reopen first.
 */
#include "core/router/forward_history.h"

namespace ostrel {
namespace {

bool continues(const QStringList& longer, const QStringList& start) {
    return longer.size() > start.size() && longer.first(start.size()) == start;
}

}  // namespace

void ForwardHistory::record(const QStringList& previous, const QStringList& current) {
    if (previous == current) return;
    if (continues(previous, current)) {
        // Going from [a, b, c] to [a] appends c and then b, so next() gives b. Reopening b leaves
        // c in the list, while opening d instead clears it.
        for (qsizetype i = previous.size() - 1; i >= current.size(); --i) _entries.append(previous[i]);
        if (_entries.size() > kCapacity) _entries = _entries.last(kCapacity);
    } else if (continues(current, previous) && current.size() == previous.size() + 1 &&
               current.last() == next()) {
        _entries.removeLast();
    } else {
        clear();
    }
}

std::optional<QString> ForwardHistory::next() const {
    return _entries.isEmpty() ? std::nullopt : std::optional(_entries.last());
}

}  // namespace ostrel
