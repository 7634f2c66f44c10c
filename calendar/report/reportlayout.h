#pragma once
// The meeting report's drawing without a window: where each row's fill, icon,
// pictures and lines go. Painting and the tests use the same functions.
#include <QPoint>
#include <QRect>
#include <string>
#include <vector>

#include "document/reportrows.h"

namespace krx {

inline constexpr int kReportRowHeight = 35;
inline constexpr int kReportFontHeight = 10;  // character height of every text
// The item pictures (16 x 16 cells of their strip).
enum ReportPicture { PictureHigh = 0, PictureMedium = 1, PictureLow = 2, PictureDone = 3, PictureNotDone = 4,
                     PictureMinute = 5 };

// Edge coordinates: right and bottom lie one past the last pixel.
struct ReportBox {
    int left = 0, top = 0, right = 0, bottom = 0;
    QRect rect() const { return QRect(left, top, right - left, bottom - top); }
    bool operator==(const ReportBox&) const = default;
};

struct ReportTextPart {
    ReportBox box;        // drawn on one line, vertically centred in it
    std::string text;     // UTF-8
    bool bold = false;
    bool centred = false; // otherwise left-aligned
    bool operator==(const ReportTextPart&) const = default;
};

struct ReportPicturePart {
    int index = 0;  // ReportPicture
    QPoint at;
    bool operator==(const ReportPicturePart&) const = default;
};

struct ReportRowPaint {
    ReportBox fill;                         // reaches one pixel into each neighbour
    bool icon = false;                      // the meeting icon, row 0 only
    QPoint iconAt;
    std::vector<ReportPicturePart> pictures;
    std::vector<ReportTextPart> texts;      // the first line, then the second if any
    bool warning = false;                   // a damaged row: drawn in the warning colour
};

// Lays out row `index` (whose bounds are `bounds`) of the report.
ReportRowPaint LayoutReportRow(const ReportBox& bounds, int index, const ReportRow& row);

// Scrolling by whole rows: bounds of row `index` for a column `columnWidth`
// wide, with row `topIndex` at the top.
ReportBox ReportRowBounds(int index, int columnWidth, int topIndex);
int ReportRowsPerPage(int height);  // at least one
int ReportMaxTopIndex(int rowCount, int height);

}  // namespace krx
