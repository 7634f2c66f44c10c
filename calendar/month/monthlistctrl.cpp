/*
 * Draws a month as 42 day cells and turns clicks and keys into signals asking for a day or another
 * month. ShowMonth is the way in: it computes the grid, then fills the counts and titles from the
 * meeting index, and painting reads those cached arrays. Painting and hit testing use the same
 * column width, row height and scroll position, so a click lands on the cell drawn there. SetUp
 * fixes the row height, while the column width follows each resize. The focused day is kept as a
 * date, and its cell is looked up in the current grid when needed.
 */
#include "calendar/month/monthlistctrl.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include "calendar/shared/calendarhost.h"
#include "calendar/shared/cellfont.h"
#include "controls/calendarborder.h"
#include "controls/calendartooltip.h"
#include "controls/elide.h"
#include "controls/gridheader.h"
#include "controls/layoutsize.h"
#include "controls/text.h"
#include "res/bitmapids.h"

namespace krx {
namespace {
constexpr int kHeaderHeight = 20;
constexpr int kTipWidth = 100;
constexpr int kTitleLineHeight = 12;  // a line of a day's titles, when shown
const QColor kMonthDay(255, 255, 255);
const QColor kOtherDay(222, 222, 222);
const QColor kCountColour(17, 89, 142);
}  // namespace

OleDateTime AddMonths(const OleDateTime& date, int months) {
    const std::optional<DateParts> p = date.parts();
    if (!p) return date;
    // Months are counted from year 0 so that a step across a year end needs no special case:
    // January 2024 less one month is 24287, which gives year 2023 and month 12.
    const int index = p->year * 12 + (p->month - 1) + months;
    const int year = index / 12, month = index % 12 + 1;
    // Tries the same day first, then earlier ones until the date is valid: 31 January 2024 plus
    // one month fails on 31 and 30 and settles on 29 February. Days below 28 exist in every month,
    // so they skip the loop and are used unchanged below.
    for (int day = p->day; day >= 28; --day) {
        const OleDateTime moved = date.withDate(year, month, day);
        if (moved.isValid()) return moved;
    }
    return date.withDate(year, month, std::min(p->day, 28));
}

CMonthListCtrl::CMonthListCtrl(CalendarHost* host, QWidget* parent)
    : CDrawnView(parent), host_(host), header_(new CMonthHeaderCtrl(this)) {
    SetCalendarBorder(this);
    setHeader(header_, kHeaderHeight);
    // Without tracking, Qt sends move events just while a button is held, and the tooltip would
    // not follow a hovering pointer.
    viewport()->setMouseTracking(true);
    // Qt no longer clears the background before a paint, so paintEvent has to cover the whole
    // viewport itself.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
}

void CMonthListCtrl::SetUp() {
    icon_ = LoadImageList(bmp::kMonthMeetingIcon, 30);
    counts_ = {};
    // Rows keep the height the layout gives them; columns follow the width.
    const QSize layout = host_ ? host_->layoutSize() : viewport()->size();
    // A layout height of 680 gives rows of 100 pixels. Heights under 86 would give zero or less,
    // hence the floor of 1.
    rowHeight_ = std::max(1, MonthRowHeight(layout.height()));
    setColumnWidth((host_ ? CalendarWidth(layout.width()) : layout.width()) / kMonthColumns);
    header_->SetUpImages();
    updateScrollRange();
    viewport()->update();
}

bool CMonthListCtrl::Shows(const StoreNotice& notice) const {
    // The grey days of the months before and after are counted too.
    return !grid_ || NoticeTouchesDays(notice, grid_->start, kMonthCells);
}

// The grid has to come first, as the counts and titles are collected for its cells. The focus date
// is set before the announcements because accessibleCurrentItem derives the item from it. A date
// that yields no grid leaves zero counts and no titles, and an invalid one also keeps the previous
// focus date.
void CMonthListCtrl::ShowMonth(const OleDateTime& date) {
    CountRebuild();
    grid_ = MonthGridOf(date);
    counts_ = grid_ && host_ ? CountMeetings(host_->meetings().index(), *grid_) : MonthCounts{};
    fillTitles();
    if (date.isValid()) focusDate_ = date.withTime(0, 0, 0);
    viewport()->update();
    AnnounceItemsChanged(this);
    AnnounceItemFocus(this, accessibleCurrentItem());
}

void CMonthListCtrl::setShowTitles(bool on) {
    if (showTitles_ == on) return;
    showTitles_ = on;
    fillTitles();
    viewport()->update();
}

void CMonthListCtrl::fillTitles() {
    // More than any cell has room for at any height a screen gives.
    constexpr std::size_t kTitlesPerCell = 16;
    // Assigning an empty set when titles are off also drops the strings of the month shown before.
    titles_ = showTitles_ && grid_ && host_ ? CollectMonthTitles(host_->meetings().index(), *grid_, kTitlesPerCell)
                                            : MonthTitles{};
}

// Resizes the header sections together with the cells so the two stay aligned. Callers divide by
// seven in whole pixels, so a width of 705 gives columns of 100 and leaves 5 pixels at the right.
void CMonthListCtrl::setColumnWidth(int width) {
    columnWidth_ = std::max(0, width);
    for (int i = 0; i < kMonthColumns; ++i) header_->resizeSection(i, columnWidth_);
}

void CMonthListCtrl::updateScrollRange() {
    setPixelScrollRange(kMonthRows * rowHeight_, 1);
    verticalScrollBar()->setSingleStep(std::max(1, rowHeight_ / 3));
}

// The row height stays as SetUp left it; a change of height affects just how far the rows scroll.
void CMonthListCtrl::resizeEvent(QResizeEvent* event) {
    CDrawnView::resizeEvent(event);
    setColumnWidth(viewport()->width() / kMonthColumns);
    updateScrollRange();
}

std::optional<MonthCell> CMonthListCtrl::cellAt(QPoint pos) const {
    return MonthCellAt(pos.x(), pos.y(), columnWidth_, rowHeight_, scrollValue());
}

void CMonthListCtrl::paintEvent(QPaintEvent*) {
    QPainter p(viewport());
    // Covers the strip right of the last column and any space below the last row, and is all that
    // shows while there is no grid.
    p.fillRect(viewport()->rect(), palette().base());
    if (!grid_) return;
    // Fonts made once per paint, not per cell.
    const QFont bold = FontWithCellHeight(font(), 12, 700);
    const QFont normal = FontWithCellHeight(font(), 12, 400);
    const QFont titleFont = FontWithCellHeight(font(), kTitleLineHeight, 400);
    const QColor text = palette().color(QPalette::WindowText);
    const int scroll = scrollValue();
    for (int row = 0; row < kMonthRows; ++row) {
        for (int column = 0; column < kMonthColumns; ++column) {
            const MonthCell cell{row, column};
            const EdgeRect r = MonthCellRect(cell, columnWidth_, rowHeight_, scroll);
            const bool inMonth = CellInMonth(*grid_, cell);
            p.fillRect(r.rect(), inMonth ? kMonthDay : kOtherDay);
            const MonthCellParts parts = MonthCellPartsFor(r);
            const OleDateTime date = CellDate(*grid_, cell);
            p.setFont(inMonth ? bold : normal);
            p.setPen(text);
            p.drawText(parts.dayNumber.rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                       QString::fromStdString(MonthDayText(date)));
            const std::size_t index = static_cast<std::size_t>(row * kMonthColumns + column);
            const int count = counts_[index];
            if (count > 0 && showTitles_) {
                paintTitles(p, r, count, titles_[index], titleFont);
                p.setPen(text);
            } else if (count > 0) {
                icon_.draw(p, 0, QPoint(parts.iconX, parts.iconY));
                p.setPen(kCountColour);
                p.drawText(parts.count.rect(), Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine,
                           QString::number(count));
            }
            // 2-pixel black lines along the bottom and right edges, shared
            // with the neighbouring cells.
            p.fillRect(r.left, r.bottom - 1, r.width() + 1, 2, Qt::black);
            p.fillRect(r.right - 1, r.top, 2, r.height() + 1, Qt::black);
        }
    }
    paintFocusMarker(p, accessibleCurrentItem(), QMargins(3, 3, 5, 5), text);
}

void CMonthListCtrl::paintTitles(QPainter& p, const EdgeRect& r, int count, const std::vector<std::string>& titles,
                                 const QFont& titleFont) {
    const MonthCellParts parts = MonthCellPartsFor(r);
    const MonthTitleParts t = MonthTitlePartsFor(r, kTitleLineHeight);
    icon_.draw(p, 0, QPoint(parts.iconX, parts.iconY));
    // The count is drawn in the font paintEvent chose for the day number, bold inside the month
    // and normal outside. It is saved here because the titles switch the painter to their own
    // font.
    const QFont countFont = p.font();
    p.setPen(kCountColour);
    p.drawText(t.count.rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, QString::number(count));
    p.setFont(titleFont);
    p.setPen(palette().color(QPalette::WindowText));
    // Stops at the room in the cell or at the titles collected, whichever is less. The number
    // above still gives the full count: 20 meetings in a cell with room for 5 lines show 20 and
    // five titles.
    for (int i = 0; i < t.lines && i < static_cast<int>(titles.size()); ++i)
        DrawElidedText(p, t.line(i).rect(), Qt::AlignLeft | Qt::AlignVCenter, DisplayText(titles[static_cast<std::size_t>(i)]));
    p.setFont(countFont);
}

void CMonthListCtrl::mousePressEvent(QMouseEvent* event) {
    QAbstractScrollArea::mousePressEvent(event);
    if (event->button() != Qt::LeftButton || !grid_) return;
    const std::optional<MonthCell> cell = cellAt(event->position().toPoint());
    if (!cell) return;
    // Grey cells count as well, so a click there passes on a day of the neighbouring month.
    emit dayChosen(CellDate(*grid_, *cell));
}

void CMonthListCtrl::mouseMoveEvent(QMouseEvent* event) {
    if (!grid_) return;
    const std::optional<MonthCell> cell = cellAt(event->position().toPoint());
    if (!cell) return;
    if (toolTip() && host_) {
        // Read from the index for the cell under the pointer, not from titles_, which is empty
        // while titles are off and capped per cell when on.
        const std::string titles = MonthTipText(host_->meetings().index(), CellDate(*grid_, *cell));
        toolTip()->SetMaxTipWidth(kTipWidth);
        toolTip()->UpdateTipText(viewport(), DisplayText(titles));
    }
    QAbstractScrollArea::mouseMoveEvent(event);
}

void CMonthListCtrl::moveFocus(int days) {
    const OleDateTime next = focusDate_.addDays(days);
    if (!next.isValid()) return;
    focusDate_ = next;
    // Crossing into a neighbouring month shows that month.
    if (grid_ && CellOfDate(*grid_, next) && CellInMonth(*grid_, *CellOfDate(*grid_, next))) {
        viewport()->update();
        AnnounceItemFocus(this, accessibleCurrentItem());
        return;
    }
    emit monthRequested(next);
}

bool CMonthListCtrl::itemKey(QKeyEvent* event) {
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) return false;
    emit dayChosen(focusDate_);
    return true;
}

// The arrows move focusDate_ at once, a week being one row. Page Up and Page Down leave it alone
// and just request the month; it changes when ShowMonth is called with the new date. Other keys
// return false without being accepted here.
bool CMonthListCtrl::navigationKey(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Left: moveFocus(-1); break;
    case Qt::Key_Right: moveFocus(1); break;
    case Qt::Key_Up: moveFocus(-7); break;
    case Qt::Key_Down: moveFocus(7); break;
    case Qt::Key_PageUp: emit monthRequested(AddMonths(focusDate_, -1)); break;
    case Qt::Key_PageDown: emit monthRequested(AddMonths(focusDate_, 1)); break;
    default: return false;
    }
    event->accept();
    return true;
}

}  // namespace krx
