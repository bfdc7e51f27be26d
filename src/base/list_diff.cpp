#include "base/list_diff.h"

#include <algorithm>
#include <iterator>

namespace ostrel {
namespace {

/// A view pays for each move separately but for a range only once, so beyond this many moves (a change of the
/// sort order) the rows are removed and inserted instead.
constexpr int kMaxMoves = 64;

/// By new index, the rows of a longest subsequence that is already in order.
std::vector<bool> findRowsInOrder(std::span<const int> destinations, int newSize) {
    std::vector<int> tails;  // tails[n]: the smallest last row of an ordered subsequence of length n + 1
    std::vector<int> predecessors(newSize, kRemovedRow);
    for (const int row : destinations) {
        if (row == kRemovedRow) continue;
        const auto tail = std::ranges::lower_bound(tails, row);
        if (tail != tails.begin()) predecessors[row] = *std::prev(tail);
        tail == tails.end() ? tails.push_back(row) : void(*tail = row);
    }
    std::vector<bool> inOrder(newSize);
    for (int row = tails.empty() ? kRemovedRow : tails.back(); row != kRemovedRow; row = predecessors[row]) {
        inOrder[row] = true;
    }
    return inOrder;
}

/// Adds a one-row edit, joined to the previous one where the two form a range.
void addRow(std::vector<ListEdit>& edits, ListEdit::Kind kind, int index) {
    if (!edits.empty() && edits.back().kind == kind) {
        ListEdit& last = edits.back();
        if (index == (kind == ListEdit::Kind::insert ? last.index + last.count : last.index)) {
            ++last.count;
            return;
        }
    }
    edits.push_back({kind, index});
}

/// Sorts `rows` by moving each one that is not in order to just behind its predecessor.
void addMoves(std::vector<ListEdit>& edits, std::vector<int> rows, const std::vector<bool>& inOrder) {
    std::vector<int> sorted = rows;
    std::ranges::sort(sorted);
    const auto indexOf = [&](int row) {
        return static_cast<int>(std::ranges::find(rows, row) - rows.begin());
    };
    for (std::size_t rank = 0; rank < sorted.size(); ++rank) {
        if (inOrder[sorted[rank]]) continue;
        const int from = indexOf(sorted[rank]);
        rows.erase(rows.begin() + from);
        const int to = rank == 0 ? 0 : indexOf(sorted[rank - 1]) + 1;
        rows.insert(rows.begin() + to, sorted[rank]);
        if (from != to) edits.push_back({.kind = ListEdit::Kind::move, .index = from, .target = to});
    }
}

}  // namespace

std::vector<ListEdit> diffLists(std::span<const int> destinations, int newSize) {
    const std::vector<bool> inOrder = findRowsInOrder(destinations, newSize);
    const auto movers =
        std::ranges::count_if(destinations, [&](int row) { return row != kRemovedRow && !inOrder[row]; });

    std::vector<ListEdit> edits;
    std::vector<int> survivors;
    std::vector<bool> survives(newSize);
    for (const int row : destinations) {
        if (row != kRemovedRow && (inOrder[row] || movers <= kMaxMoves)) {
            survivors.push_back(row);
            survives[row] = true;
        } else {
            addRow(edits, ListEdit::Kind::remove, static_cast<int>(survivors.size()));
        }
    }
    if (movers > 0) addMoves(edits, std::move(survivors), inOrder);
    for (int row = 0; row < newSize; ++row) {
        if (!survives[row]) addRow(edits, ListEdit::Kind::insert, row);
    }
    return edits;
}

}  // namespace ostrel
