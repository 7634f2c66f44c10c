#include "editor/todosort.h"

#include <QCollator>
#include <algorithm>

#include "controls/text.h"
#include "editor/stablesort.h"

namespace krx {
namespace {

const QCollator& TextCollator() {
    // Built on first use and then shared, so keys and direct comparisons follow the same rules.
    static const QCollator collator = [] {
        QCollator c;  // the system locale
        c.setCaseSensitivity(Qt::CaseSensitive);
        return c;
    }();
    return collator;
}

int CompareTexts(const std::string& a, const std::string& b) {
    return TextCollator().compare(DisplayText(a), DisplayText(b));
}

}  // namespace

bool TodoGoesBefore(const TodoItem& a, const TodoItem& b, int code) {
    switch (code) {
    case 0: return a.priority > b.priority;
    case 1: return a.priority < b.priority;
    // Compared as yes or no, so flags of 1 and 5 count as equal.
    case 2: return (a.done != 0) < (b.done != 0);
    case 3: return (a.done != 0) > (b.done != 0);
    case 4: return CompareTexts(a.text, b.text) < 0;
    case 5: return CompareTexts(a.text, b.text) > 0;
    default: return false;  // an unknown code keeps the order
    }
}

std::vector<int> SortTodos(std::vector<TodoItem>& items, int code) {
    if (code == 4 || code == 5) {
        // By text: each text's collation key is made once, not at every
        // comparison; the keys compare as the collator compares the texts.
        auto keyOf = [](const TodoItem& item) { return TextCollator().sortKey(DisplayText(item.text)); };
        if (code == 4)
            return StableSortTrackedByKey(items, keyOf, [](const QCollatorSortKey& a, const QCollatorSortKey& b) {
                return a.compare(b) < 0;
            });
        return StableSortTrackedByKey(items, keyOf, [](const QCollatorSortKey& a, const QCollatorSortKey& b) {
            return a.compare(b) > 0;
        });
    }
    return StableSortTracked(items, [code](const TodoItem& a, const TodoItem& b) { return TodoGoesBefore(a, b, code); });
}

std::int32_t NextPriority(std::int32_t priority) {
    // A priority out of range (from a damaged or foreign file) starts again at High.
    if (priority < High || priority > Low) return High;
    // Cycles 0, 1, 2 and back to 0.
    return (priority + 1) % 3;
}

// Column c uses image 3c for down, 3c + 1 for up and 3c + 2 for its emblem. Column 1 starting at 5
// goes to 3 with code 2, then to 4 with code 3, then back to 3. A bad column returns -1 and leaves
// the images alone.
int SortHeaderClick(SortHeaderImages& images, int column) {
    if (column < 0 || column >= static_cast<int>(images.size())) return -1;
    const int before = images[static_cast<std::size_t>(column)];
    int code = 2 * column;
    int after = 3 * column;  // the down arrow
    if (before == 3 * column) {  // down arrow: now up
        after = 3 * column + 1;
        code = 2 * column + 1;
    }
    // Puts each column back to its emblem first, so that one arrow at most is showing.
    for (int c = 0; c < static_cast<int>(images.size()); ++c) images[static_cast<std::size_t>(c)] = 3 * c + 2;
    images[static_cast<std::size_t>(column)] = after;
    return code;
}

int TodoColumnLeft(int column) {
    int left = 0;
    for (int c = 0; c < column && c < static_cast<int>(kTodoColumnWidths.size()); ++c)
        left += kTodoColumnWidths[static_cast<std::size_t>(c)];
    return left;
}

int TodoColumnAt(int x) {
    if (x < 0) return -1;
    int left = 0;
    for (int c = 0; c < static_cast<int>(kTodoColumnWidths.size()); ++c) {
        left += kTodoColumnWidths[static_cast<std::size_t>(c)];
        // The right edge is exclusive: an x equal to the first width is already in column 1.
        if (x < left) return c;
    }
    return -1;
}

int TodoRowHeight(int pictureHeight, int fontHeight) {
    return std::max(pictureHeight + 2 * kTodoPictureGap, fontHeight);
}

QPoint TodoPictureAt(const QRect& cell, int pictureHeight) {
    // The picture sits flush left; an odd leftover pixel goes below it, so 16 in a height of 19
    // leaves 1 above and 2 below.
    return {cell.left(), cell.top() + (cell.height() - pictureHeight) / 2};
}

}  // namespace krx
