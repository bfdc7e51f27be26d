#pragma once

#include <optional>

#include <QStringList>

namespace ostrel {

/// The pages that going back has removed, so that going forward can open them again.
class ForwardHistory {
public:
    static constexpr qsizetype kCapacity = 20;

    /// Notes a change of the page stack, each given as its locations from the bottom up.
    void record(const QStringList& previous, const QStringList& current);

    std::optional<QString> next() const;
    void clear() { _entries.clear(); }

private:
    QStringList _entries;
};

}  // namespace ostrel
