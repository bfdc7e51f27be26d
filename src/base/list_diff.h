#pragma once

#include <span>
#include <vector>

namespace ostrel {

/// One step from one list to another. Its indices refer to the list as the previous steps left it.
struct ListEdit {
    enum class Kind { remove, move, insert };

    Kind kind;
    int index;       ///< The first row removed or inserted, or the row that moves.
    int count = 1;   ///< Always 1 for a move.
    int target = 0;  ///< For a move, the row's index afterwards.

    bool operator==(const ListEdit&) const = default;
};

/// Marks a row of the old list that the new one lacks.
inline constexpr int kRemovedRow = -1;

/// The removals, then moves, then insertions that turn an old list into a new one of `newSize` rows, leaving
/// as many rows in place as possible. `destinations` gives each old row's new index, or `kRemovedRow`. Since
/// insertions come last and in order, their indices are also indices into the new list.
std::vector<ListEdit> diffLists(std::span<const int> destinations, int newSize);

}  // namespace ostrel
