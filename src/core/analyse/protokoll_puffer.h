#pragma once

#include <deque>
#include <mutex>
#include <vector>

#include <QDateTime>

#include "base/json.h"

namespace ostrel {

struct ProtokollZeile {
    QDateTime zeit;
    QString stufe;  ///< "log" for our own console lines; "error", "warn" or "info" for the Matrix layer's.
    QString text;

    Json toJson() const;
};

/// The last lines of the console, for bug reports. Like the console it belongs to the process, and any thread
/// may write to it.
class ProtokollPuffer {
public:
    static constexpr std::size_t kMaxZeilen = 300;

    static ProtokollPuffer& instance();

    /// Hooks the one instance into Qt's logging; the console keeps getting every line.
    static void installieren();

    void hinzufuegen(const QString& stufe, const QString& text);

    /// Oldest first.
    std::vector<ProtokollZeile> zeilen() const;

private:
    mutable std::mutex _mutex;
    std::deque<ProtokollZeile> _zeilen;
};

}  // namespace ostrel
