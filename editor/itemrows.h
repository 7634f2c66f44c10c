#pragma once
// Moving one row of an item list up or down.
#include <utility>
#include <vector>

namespace krx {

// Swaps row `row` with its neighbour `step` (-1 above, +1 below) away;
// returns the row's new index, -1 when there is no such row or neighbour.
template <class T>
int MoveRow(std::vector<T>& items, int row, int step) {
    const int to = row + step;
    if (row < 0 || row >= static_cast<int>(items.size()) || to < 0 || to >= static_cast<int>(items.size())) return -1;
    std::swap(items[static_cast<std::size_t>(row)], items[static_cast<std::size_t>(to)]);
    return to;
}

}  // namespace krx
