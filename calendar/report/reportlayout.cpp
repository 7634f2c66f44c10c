#include "calendar/report/reportlayout.h"

#include <algorithm>

namespace krx {
namespace {

constexpr int kMargin = 5;       // left edge of the detail rows and headings
constexpr int kItemMargin = 95;  // left edge of the item rows
constexpr int kPictureStep = 20; // from one item picture (or the text) to the next

// A todo's first line reads "<priority> Done <text>" or "<priority> Not Done
// <text>": a picture for the priority, one for the state, then the text.
void LayoutTodoStart(const std::string& line, int x0, const ReportBox& l, bool bold, ReportRowPaint& paint) {
    const std::size_t b1 = line.find(' ');
    const std::string priority = line.substr(0, b1);
    const int priorityPicture = priority == "High" ? PictureHigh : priority == "Medium" ? PictureMedium : PictureLow;
    paint.pictures.push_back({priorityPicture, QPoint(x0, l.top)});

    std::size_t b2 = std::string::npos;
    std::string status;
    if (b1 != std::string::npos) {
        b2 = line.find(' ', b1 + 1);
        status = line.substr(b1 + 1, b2 == std::string::npos ? std::string::npos : b2 - b1 - 1);
    }
    std::size_t keepAfter = b2;  // "Done": the text follows the second blank
    if (status == "Not") {
        paint.pictures.push_back({PictureNotDone, QPoint(x0 + kPictureStep, l.top)});
        keepAfter = b2 == std::string::npos ? b2 : line.find(' ', b2 + 1);
    } else {
        paint.pictures.push_back({PictureDone, QPoint(x0 + kPictureStep, l.top)});
    }
    const std::string kept = keepAfter == std::string::npos ? std::string() : line.substr(keepAfter + 1);
    paint.texts.push_back({{x0 + 2 * kPictureStep, l.top, l.right, l.bottom}, kept, bold, false});
}

}  // namespace

ReportRowPaint LayoutReportRow(const ReportBox& r, int index, const ReportRow& row) {
    ReportRowPaint paint;
    const int h = r.bottom - r.top;
    const std::int32_t kind = row.kind;
    const ReportRowLines lines = SplitReportRow(row.text);

    paint.fill = {r.left, r.top - 1, r.right, r.top - 1 + h + 2};
    paint.warning = kind == ReportDamagedRow;
    // The title and the headings are bold and centred; everything else is
    // normal and left-aligned, except an item's time.
    const bool heading = index == 0 || IsReportHeadingKind(kind);
    if (index == 0) {
        paint.icon = true;
        paint.iconAt = QPoint(r.left + 10, r.top + 1);
    }
    const int x0 = r.left + (IsReportItemKind(kind) || kind == ReportDamagedRow ? kItemMargin : kMargin);

    // Rows that may carry a second line keep their first line in the upper half.
    ReportBox l{x0, r.top, r.right, r.bottom};
    if (kind == ReportAgendaRow || kind == ReportMinuteRow || kind == ReportTodoRow ||
        (kind == ReportNotesRow && (lines.twoLines || lines.marked))) {
        l.bottom = r.top - 1 + h / 2;
    }
    auto firstLine = [&](int left, const std::string& text, bool bold) {
        paint.texts.push_back({{left, l.top, l.right, l.bottom}, text, bold, heading});
    };

    if (!lines.marked) {
        firstLine(x0, lines.first, heading);
    } else {
        switch (kind) {
        case ReportMinuteRow:
            paint.pictures.push_back({PictureMinute, QPoint(x0, l.top)});
            firstLine(x0 + kPictureStep, lines.first, heading);
            break;
        case ReportAgendaRow: firstLine(x0, lines.first, true); break;
        case ReportTodoRow: LayoutTodoStart(lines.first, x0, l, heading, paint); break;
        case ReportNotesRow: firstLine(r.left + kMargin, lines.first, heading); break;  // the label at the margin
        default: firstLine(lines.twoLines ? x0 - kPictureStep : x0, lines.first, heading); break;
        }
    }

    if (lines.twoLines) {
        int x2 = lines.marked && kind == ReportMinuteRow ? x0 + kPictureStep : x0;
        if (x2 == r.left + kMargin) x2 = r.left + kItemMargin;
        const ReportBox second{x2, l.bottom + 2, r.right, r.bottom};
        // A row whose first line fills it has no room below for a second.
        if (second.bottom > second.top) paint.texts.push_back({second, lines.second, heading, heading});
    }
    return paint;
}

ReportBox ReportRowBounds(int index, int columnWidth, int topIndex) {
    const int top = (index - topIndex) * kReportRowHeight;
    return {0, top, columnWidth, top + kReportRowHeight};
}

int ReportRowsPerPage(int height) { return std::max(1, height / kReportRowHeight); }

int ReportMaxTopIndex(int rowCount, int height) { return std::max(0, rowCount - ReportRowsPerPage(height)); }

}  // namespace krx
