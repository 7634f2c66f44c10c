#pragma once
// The orders of the todo list and the sort header's states.
#include <QPoint>
#include <QRect>
#include <array>
#include <vector>

#include "storage/itemfiles.h"

namespace krx {

// TodoSortCode: 0 priority Low first, 1 High first, 2 open first, 3 done
// first, 4 text ascending, 5 text descending.
inline constexpr int kTodoSortCount = 6;
inline constexpr int kTodoStartSort = 4;

// True when `a` goes before `b` under `code`: a strict weak order that
// compares the code's one key (texts through the locale, case-sensitive).
bool TodoGoesBefore(const TodoItem& a, const TodoItem& b, int code);
// Sorts by `code`; todos with equal keys keep their order. Returns where each
// todo went: result[old index] = new index.
std::vector<int> SortTodos(std::vector<TodoItem>& items, int code);

// The priority after a click on its cell: High, Medium, Low, High, ...
std::int32_t NextPriority(std::int32_t priority);

// The images of the three header columns: 3c down arrow, 3c + 1 up arrow,
// 3c + 2 the column's emblem (not sorted by this column).
using SortHeaderImages = std::array<int, 3>;
inline constexpr SortHeaderImages kSortHeaderStart = {2, 5, 6};  // matches code 4
// A click on `column`: updates the images and returns the sort code to use.
int SortHeaderClick(SortHeaderImages& images, int column);

// The todo list's columns: priority, done, text.
inline constexpr std::array<int, 3> kTodoColumnWidths = {30, 30, 200};
// The column under `x` (from the list's left edge), -1 past the last.
int TodoColumnAt(int x);
int TodoColumnLeft(int column);

// The priority and done pictures fill nearly all of their cell's height: a
// todo row leaves this many pixels above and below its pictures, so that
// the pictures of neighbouring rows stay apart.
inline constexpr int kTodoPictureGap = 2;
// A todo row's height: its pictures with their gaps, or the font's line if taller.
int TodoRowHeight(int pictureHeight, int fontHeight);
// Where a picture `pictureHeight` tall is drawn in the cell `cell`: at its
// left edge, centred from top to bottom.
QPoint TodoPictureAt(const QRect& cell, int pictureHeight);

}  // namespace krx
