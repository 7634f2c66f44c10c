#pragma once
// Sorting an item list in place while telling the page where each item went,
// so that its current row can follow its item.
#include <algorithm>
#include <numeric>
#include <vector>

namespace krx {

// The positions 0..n-1 stably sorted by `before` (which compares positions),
// then `items` put in that order; element i of the result is the new
// position of the item that stood at position i.
template <class T, class PositionBefore>
std::vector<int> ReorderTracked(std::vector<T>& items, PositionBefore before) {
    std::vector<int> order(items.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), before);
    std::vector<T> sorted;
    sorted.reserve(items.size());
    std::vector<int> moved(items.size());
    for (std::size_t n = 0; n < order.size(); ++n) {
        sorted.push_back(std::move(items[static_cast<std::size_t>(order[n])]));
        moved[static_cast<std::size_t>(order[n])] = static_cast<int>(n);
    }
    items = std::move(sorted);
    return moved;
}

// Stable sort of `items` by `goesBefore` (see ReorderTracked for the result).
template <class T, class GoesBefore>
std::vector<int> StableSortTracked(std::vector<T>& items, GoesBefore goesBefore) {
    return ReorderTracked(items, [&](int a, int b) {
        return goesBefore(items[static_cast<std::size_t>(a)], items[static_cast<std::size_t>(b)]);
    });
}

// The same, comparing keys made once for each item by `keyOf` with
// `keyBefore`: for keys that cost something to make (a time's fields, a
// collation key), which a comparison of items would make again and again.
template <class T, class KeyOf, class KeyBefore>
std::vector<int> StableSortTrackedByKey(std::vector<T>& items, KeyOf keyOf, KeyBefore keyBefore) {
    using Key = decltype(keyOf(items.front()));
    std::vector<Key> keys;
    keys.reserve(items.size());
    for (const T& item : items) keys.push_back(keyOf(item));
    return ReorderTracked(items, [&](int a, int b) {
        return keyBefore(keys[static_cast<std::size_t>(a)], keys[static_cast<std::size_t>(b)]);
    });
}

}  // namespace krx
