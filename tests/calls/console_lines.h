#pragma once

#include <algorithm>

#include "core/analyse/protokoll_puffer.h"

namespace ostrel::test {

/// The console's lines from its construction on, as a bug report would carry them.
class ConsoleLines {
public:
    ConsoleLines() { ProtokollPuffer::installieren(); }

    /// Whether a line began with `start` and held `cause`, in the form "Ostrel: what failed (why)".
    bool told(const QString& start, const QString& cause) const {
        const auto lines = ProtokollPuffer::instance().zeilen();
        return std::ranges::any_of(lines, [&](const ProtokollZeile& line) {
            return line.zeit >= _since && line.text.startsWith(start) && line.text.contains(cause) &&
                   line.text.endsWith(u')');
        });
    }

private:
    QDateTime _since = QDateTime::currentDateTime();
};

}  // namespace ostrel::test
