/*
 * Shows one week as a scrolling grid of hour rows and day columns, and lets the user focus, open,
 * add and move meetings by mouse or keyboard. ShowWeek builds the slot table, which painting, hit
 * testing, tips and keyboard focus then all read, together with the day width and the scroll
 * position. A press on a box starts a drag; its release and the Ctrl+arrow keys both end in
 * reschedule, which writes through the host, rebuilds the table and puts the focus back on the
 * meeting.
 */
#include "calendar/weeklistctrl.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

#include "calendar/calendarhost.h"
#include "calendar/cellfont.h"
#include "controls/calendartooltip.h"
#include "controls/gridheader.h"
#include "controls/layoutsize.h"
#include "controls/meetingmenu.h"
#include "controls/qtdate.h"
#include "controls/text.h"
#include "res/bitmapids.h"

namespace krx {
namespace {

// Used for the viewport's top margin and for the header's own height; the two must agree or the
// header covers the first row or leaves a gap.
constexpr int kHeaderHeight = 20;
constexpr int kTipWidth = 100;
constexpr int kBoxPictureWidth = 15;
constexpr int kDragPictureWidth = 16;
// One wheel notch (three steps) scrolls one hour row.
constexpr int kWheelStep = kWeekRowHeight / 3;

// EdgeRect's right and bottom are exclusive while QRect's right() and bottom() are inclusive, so
// the conversion goes through width and height.
QRect ToQRect(const EdgeRect& r) { return QRect(r.left, r.top, r.width(), r.height()); }

// A 1-pixel frame just inside `r` (right and bottom exclusive).
void FrameRect(QPainter& painter, const EdgeRect& r, const QColor& colour) {
    if (r.width() <= 0 || r.height() <= 0) return;
    painter.fillRect(r.left, r.top, r.width(), 1, colour);
    painter.fillRect(r.left, r.bottom - 1, r.width(), 1, colour);
    painter.fillRect(r.left, r.top, 1, r.height(), colour);
    painter.fillRect(r.right - 1, r.top, 1, r.height(), colour);
}

// The "+n" mark of a cell with meetings left out: the cell's bottom-right corner.
QRect OverflowMarkRect(const EdgeRect& r, const QFontMetrics& metrics, const QString& text) {
    // Four pixels of padding for the text. The extra 1 taken from the right and bottom below keeps
    // the mark off the grid lines, which occupy the cell's last pixel column and row.
    const int w = metrics.horizontalAdvance(text) + 4;
    const int h = std::min(kWeekBoxHeight - 2, metrics.height());
    return QRect(r.right - 1 - w, r.bottom - 1 - h, w, h);
}

}  // namespace

// Names the meeting under the pointer, if any, and then lists the cell's overflow. With an empty
// id and no overflow the result is an empty string; an id that the map does not hold adds no line.
QString WeekTipText(const MeetingMap& map, const WeekSlotTable& table, WeekCell cell, const std::string& id) {
    QStringList lines;
    if (!id.empty()) {
        if (const MeetingRecord* r = map.find(id))
            lines << DisplayText(r->title) << ShortDateText(r->date) << ShortTimeText(r->date);
    }
    const std::vector<std::string>& hidden = table.overflow(cell.row, cell.day());
    if (!hidden.empty()) {
        lines << QStringLiteral("+%1 more:").arg(hidden.size());
        for (const std::string& other : hidden)
            if (const MeetingRecord* r = map.find(other))
                lines << ShortTimeText(r->date) + QLatin1Char(' ') + DisplayText(r->title);
    }
    return lines.join(QStringLiteral("\r\n"));
}

CWeekListCtrl::CWeekListCtrl(CalendarHost* host, QWidget* parent)
    : QAbstractScrollArea(parent), host_(host), header_(new CWeekHeaderCtrl(this)) {
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::StrongFocus);
    // Reserves the strip above the viewport in which resizeEvent places the header.
    setViewportMargins(0, kHeaderHeight, 0, 0);
    // Without tracking, move events arrive only while a button is down and the tips would not
    // follow the pointer.
    viewport()->setMouseTracking(true);
    // Qt no longer clears the background, so paintEvent has to fill the whole clip rectangle
    // itself.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    verticalScrollBar()->setSingleStep(kWheelStep);
}

CWeekListCtrl::~CWeekListCtrl() = default;

void CWeekListCtrl::SetUp() {
    boxPicture_ = LoadImageList(bmp::kWeekBoxPicture, kBoxPictureWidth);
    // The columns span the calendar width until the control is sized; a
    // control already on screen takes its own width.
    if (host_ && !isVisible())
        setDayWidth(WeekDayColumnWidth(CalendarWidth(host_->layoutSize().width())));
    else
        setDayWidth(WeekDayColumnWidth(viewport()->width()));
    header_->SetUpImages();
    // No row is marked: -1 matches none of the rows compared in paintEvent.
    selectionMark_ = -1;
    updateScrollRange();
    viewport()->update();
}

void CWeekListCtrl::setToolTipCtrl(CCalendarToolTipCtrl* tip) {
    tip_ = tip;
    // Registered with an empty text; updateTip supplies the real one as the pointer moves.
    if (tip_) tip_->AddWindowTool(viewport(), QString());
}

void CWeekListCtrl::ShowWeek(const OleDateTime& date) {
    shownDate_ = date;
    header_->SetDayNumbers(date);
    table_ = host_ ? BuildWeekSlotTable(host_->meetings().map(), date) : WeekSlotTable{};
    // The focused cell can hold fewer meetings in the new week. focusStops is at least 1, so the
    // index cannot fall below 0 here.
    focusIndex_ = std::min(focusIndex_, focusStops(focusRow_, focusDay_) - 1);
    viewport()->update();
}

std::string CWeekListCtrl::selectedMeetingId() const { return meetingAt(focusRow_, focusDay_, focusIndex_); }

// now_, when set, replaces the system clock.
OleDateTime CWeekListCtrl::today() const { return now_ ? now_() : OleDateTime::Now(); }

int CWeekListCtrl::scrollY() const { return verticalScrollBar()->value(); }

EdgeRect CWeekListCtrl::cellRect(WeekCell cell) const { return WeekCellRect(cell, dayWidth_, scrollY()); }

WeekHit CWeekListCtrl::hitAt(QPoint p) const {
    // The header covers the rows scrolled above the viewport.
    if (!viewport()->rect().contains(p)) return {};
    return HitTestWeek(table_, p.x(), p.y(), dayWidth_, scrollY());
}

void CWeekListCtrl::setDayWidth(int width) {
    // A very narrow viewport could give a negative width. The header sections take the same widths
    // as the painted columns, so the two stay aligned.
    dayWidth_ = std::max(0, width);
    header_->resizeSection(0, kWeekHourColumnWidth);
    for (int c = 1; c <= kWeekDays; ++c) header_->resizeSection(c, dayWidth_);
}

void CWeekListCtrl::updateScrollRange() {
    const int visible = viewport()->height();
    // The largest value puts the last row at the bottom edge: a viewport ten rows high can scroll
    // by 14 of the 24 rows. A viewport taller than all the rows leaves nothing to scroll.
    verticalScrollBar()->setRange(0, std::max(0, kWeekRows * kWeekRowHeight - visible));
    verticalScrollBar()->setPageStep(std::max(kWeekRowHeight, visible));
}

void CWeekListCtrl::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    const QRect area = viewport()->geometry();
    // The viewport's geometry already excludes the margin, so the header goes directly above it
    // and shares its left edge and width.
    header_->setGeometry(area.left(), area.top() - kHeaderHeight, area.width(), kHeaderHeight);
    setDayWidth(WeekDayColumnWidth(viewport()->width()));
    updateScrollRange();
}

// Nothing is shifted on screen: cell positions are computed from scrollY() while painting, so a
// full repaint is enough.
void CWeekListCtrl::scrollContentsBy(int, int) { viewport()->update(); }

// ---- painting ----

void CWeekListCtrl::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    const QRect clip = event->rect();
    // Also covers what the rows leave bare, such as the strip to the right of Saturday's column.
    painter.fillRect(clip, Qt::white);
    const int scroll = scrollY();
    // Made once per paint, not per cell.
    // The hour labels in bold, smaller where "12" would not fit the column.
    const QFont labelFont = FontFittingWidth(font(), 700, QStringLiteral("12"), kWeekHourColumnWidth - 1);
    const QFont markFont = FontWithCellHeight(font(), kWeekBoxHeight - 4, 700);
    const QColor grid(kWeekGridLine);
    const int gridRight = kWeekHourColumnWidth + kWeekDays * dayWidth_;
    // A label reaches into the row below, which covers it again: top to bottom.
    const int first = std::max(0, (clip.top() + scroll) / kWeekRowHeight - 1);
    // Turns the clip into row numbers, with one spare row at each end for drawing that crosses a
    // row's edge. With the view scrolled by exactly three rows, the row at the top is 3 and
    // painting starts at 2.
    const int last = std::min(kWeekRows - 1, (clip.bottom() + scroll) / kWeekRowHeight + 1);
    for (int row = first; row <= last; ++row) {
        const EdgeRect label = WeekCellRect({row, 0}, dayWidth_, scroll);
        const EdgeRect whole{label.left, label.top, gridRight, label.bottom};
        // The band covers the label and all seven days in one fill; the label background, text and
        // grid lines are then drawn over it.
        painter.fillRect(ToQRect(whole), QColor(WeekBandColour(row)));
        const WeekLabelColours colours = WeekLabelColoursFor(row == selectionMark_);
        painter.fillRect(ToQRect(WeekLabelRect(whole)), QColor(colours.background));
        painter.setFont(labelFont);
        painter.setPen(QColor(colours.text));
        painter.drawText(ToQRect(label), Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                         QString::fromStdString(WeekHourText(row)));
        // Grid lines along each day cell's bottom and right edges.
        painter.fillRect(kWeekHourColumnWidth, whole.bottom - 1, gridRight - kWeekHourColumnWidth, 1, grid);
        for (int c = 1; c <= kWeekDays; ++c) {
            const EdgeRect r = WeekCellRect({row, c}, dayWidth_, scroll);
            painter.fillRect(r.right - 1, r.top, 1, r.height(), grid);
        }
    }
    // Boxes reach one pixel into the cell on their left: after all the fills.
    for (int row = first; row <= last; ++row)
        for (int day = 0; day < kWeekDays; ++day)
            paintCell(painter, WeekCellRect({row, day + 1}, dayWidth_, scroll), row, day, markFont);
}

// Draws the boxes, then the overflow mark over them, and the focus frame last so that neither
// hides it. The rectangle of the mark is kept because the frame may have to go around it.
void CWeekListCtrl::paintCell(QPainter& painter, const EdgeRect& r, int hour, int day, const QFont& markFont) {
    const int n = table_.count(hour, day);
    const QColor frame(kWeekBoxFrame);
    for (int k = 0; k < n; ++k) {
        FrameRect(painter, WeekBoxRect(r, n, k), frame);
        boxPicture_.draw(painter, 0, WeekIconPos(r, n, k));
    }
    QRect mark;
    if (const std::size_t hidden = table_.overflow(hour, day).size()) {
        const QString text = QStringLiteral("+%1").arg(hidden);
        painter.setFont(markFont);
        mark = OverflowMarkRect(r, QFontMetrics(markFont), text);
        painter.fillRect(mark, frame);
        painter.setPen(Qt::white);
        painter.drawText(mark, Qt::AlignCenter | Qt::TextSingleLine, text);
    }
    // The frame depends on hasFocus(), which is why the focus events below ask for a repaint.
    if (!hasFocus() || hour != focusRow_ || day != focusDay_) return;
    // The focus: the focused box, the "+n" mark for a hidden meeting, or the
    // whole cell when it is empty.
    QRect focus = ToQRect(r).adjusted(1, 1, -2, -2);
    // Indexes from n on stand for overflow meetings, which have no box of their own: with eight
    // boxes, index 8 or 10 frames the mark.
    if (focusIndex_ < n) focus = ToQRect(WeekBoxRect(r, n, focusIndex_)).adjusted(1, 1, -1, -1);
    else if (!mark.isNull()) focus = mark.adjusted(-1, -1, 0, 0);
    painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    // A one-pixel pen makes drawRect cover one pixel more than the rectangle in both directions,
    // so one is taken off first.
    painter.drawRect(focus.adjusted(0, 0, -1, -1));
}

// ---- selection and keyboard focus ----

void CWeekListCtrl::select(int row) {
    // A row outside the day leaves the current mark alone, so a caller may pass the result of a
    // hit test unchecked.
    if (row < 0 || row >= kWeekRows) return;
    selectionMark_ = row;
    viewport()->update();
}

// The number of positions Left and Right can stop at in a cell. An empty cell counts as one so
// that it can still take the focus; eight slots and three overflow meetings make 11.
int CWeekListCtrl::focusStops(int hour, int day) const {
    return std::max(1, table_.count(hour, day) + static_cast<int>(table_.overflow(hour, day).size()));
}

// Indexes run through the slots and on into the overflow: with n = 8, index 9 is hidden[1]. An
// index outside both gives an empty string, which callers take as "no meeting".
std::string CWeekListCtrl::meetingAt(int hour, int day, int index) const {
    const int n = table_.count(hour, day);
    if (index < 0) return {};
    if (index < n) {
        const std::string* id = table_.find(WeekSlotTable::SlotNumber(hour, day, index));
        return id ? *id : std::string();
    }
    const std::vector<std::string>& hidden = table_.overflow(hour, day);
    const std::size_t i = static_cast<std::size_t>(index - n);
    return i < hidden.size() ? hidden[i] : std::string();
}

// Row and day are clamped first because the limit for the index depends on the cell they choose.
// Callers can therefore step past an edge: moving up from row 0 stays in row 0.
void CWeekListCtrl::focusMeeting(int row, int day, int index, bool selectRow) {
    focusRow_ = std::clamp(row, 0, kWeekRows - 1);
    focusDay_ = std::clamp(day, 0, kWeekDays - 1);
    focusIndex_ = std::clamp(index, 0, focusStops(focusRow_, focusDay_) - 1);
    if (selectRow) select(focusRow_);
    else viewport()->update();
}

// Scrolls no further than needed: a row above the view lands at its top, a row below it at its
// bottom, and a row in full view causes no movement.
void CWeekListCtrl::ensureVisible(int row) {
    const int top = row * kWeekRowHeight;
    const int visible = viewport()->height();
    if (top < scrollY())
        verticalScrollBar()->setValue(top);
    else if (top + kWeekRowHeight > scrollY() + visible)
        verticalScrollBar()->setValue(top + kWeekRowHeight - visible);
}

void CWeekListCtrl::moveFocus(int key) {
    switch (key) {
    // The index is carried over and clamped, so going from the third meeting of a cell to a cell
    // with one meeting lands on that one.
    case Qt::Key_Up: focusMeeting(focusRow_ - 1, focusDay_, focusIndex_); break;
    case Qt::Key_Down: focusMeeting(focusRow_ + 1, focusDay_, focusIndex_); break;
    // Left and right walk the meetings of a cell, then go on to the next day.
    case Qt::Key_Left:
        // Entering the day before starts at its last stop, so Left retraces the path of Right. At
        // the first stop of Sunday nothing happens.
        if (focusIndex_ > 0) focusMeeting(focusRow_, focusDay_, focusIndex_ - 1);
        else if (focusDay_ > 0) focusMeeting(focusRow_, focusDay_ - 1, focusStops(focusRow_, focusDay_ - 1) - 1);
        break;
    case Qt::Key_Right:
        if (focusIndex_ + 1 < focusStops(focusRow_, focusDay_)) focusMeeting(focusRow_, focusDay_, focusIndex_ + 1);
        else if (focusDay_ + 1 < kWeekDays) focusMeeting(focusRow_, focusDay_ + 1, 0);
        break;
    default: return;
    }
    ensureVisible(focusRow_);
}

void CWeekListCtrl::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    // While dragging, keys other than Escape are swallowed, so the focus and the table do not
    // change under the drag.
    if (dragging_) {
        if (key == Qt::Key_Escape) cancelDrag();
        return;
    }
    const bool arrow = key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left || key == Qt::Key_Right;
    // Has to come before the plain arrow case, since arrow is true for both.
    if (arrow && (event->modifiers() & Qt::ControlModifier)) {
        // The focused meeting moves by an hour or a day, as a drop would.
        const std::string id = selectedMeetingId();
        if (id.empty() || !host_) return;
        const MeetingRecord record = host_->meetings().Lookup(id);
        if (record.isBlank()) return;
        const int hours = key == Qt::Key_Up ? -1 : key == Qt::Key_Down ? 1 : 0;
        const int days = key == Qt::Key_Left ? -1 : key == Qt::Key_Right ? 1 : 0;
        // No date from the step means no move, and nothing is written.
        if (const std::optional<OleDateTime> moved = WeekStepDate(record.date, hours, days))
            reschedule(id, *moved);
        return;
    }
    if (arrow) {
        moveFocus(key);
        return;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        const std::string id = selectedMeetingId();
        if (!id.empty() && host_) host_->commands().ViewMeeting(id);
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void CWeekListCtrl::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}

void CWeekListCtrl::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

// ---- mouse ----

void CWeekListCtrl::mousePressEvent(QMouseEvent* event) {
    // Another button pressed during a drag must not replace the dragged meeting or open a menu.
    if (dragging_) return;
    const QPoint p = event->position().toPoint();
    const WeekHit hit = hitAt(p);
    if (event->button() == Qt::LeftButton) {
        // Right of Saturday's column a press still selects its row.
        if (!hit.cell) {
            // hit.cell is also empty outside the viewport, hence the second test. The row comes
            // from the height alone.
            if (viewport()->rect().contains(p)) select(kWeekHourRows.at(p.y(), scrollY()));
            return;
        }
        if (hit.cell->column == 0) return;  // the hour labels take no clicks
        // A press on a box starts a drag and leaves the selected hour as it
        // is; a press elsewhere in a day cell selects the row.
        focusMeeting(hit.cell->row, hit.cell->day(), hit.slot, !hit.meeting);
        if (hit.meeting) beginDrag(*hit.meeting, event->globalPosition().toPoint());
        return;
    }
    if (event->button() != Qt::RightButton) return;
    // The target is reset before the early returns, so a press on an empty place does not leave
    // the previous meeting's id behind.
    contextPoint_ = p;
    contextMeetingId_.clear();
    if (!hit.cell) return;
    select(hit.cell->row);
    if (hit.cell->column == 0) return;
    focusMeeting(hit.cell->row, hit.cell->day(), hit.slot);
    if (hit.meeting) contextMeetingId_ = *hit.meeting;
    // The menu opens only over a meeting; in an empty cell a right press just moves the selection
    // and the focus.
    if (contextMeetingId_.empty()) return;
    runCommand(ExecMeetingMenu(this, event->globalPosition().toPoint()));
}

void CWeekListCtrl::mouseMoveEvent(QMouseEvent* event) {
    if (dragging_) {
        moveDrag(event->globalPosition().toPoint());
        return;
    }
    updateTip(event->position().toPoint());
}

// Runs on each move outside a drag. The whole cell is passed along with the hit, so the hidden
// meetings are listed even when the pointer is not on a box.
void CWeekListCtrl::updateTip(QPoint p) {
    if (!tip_ || !host_) return;
    const WeekHit hit = hitAt(p);
    tip_->SetMaxTipWidth(kTipWidth);
    // Off the day cells there is nothing to name: no stale tip over the labels.
    if (!hit.cell || hit.cell->column == 0) {
        tip_->UpdateTipText(viewport(), QString());
        return;
    }
    tip_->UpdateTipText(viewport(), WeekTipText(host_->meetings().map(), table_, *hit.cell,
                                                hit.meeting ? *hit.meeting : std::string()));
}

void CWeekListCtrl::mouseReleaseEvent(QMouseEvent* event) {
    if (!dragging_ || event->button() != Qt::LeftButton) return;
    // Cleared before the drop so that a hide or activation change during the write finds no drag
    // to cancel. The id must last until drop has read it and is cleared afterwards.
    dragging_ = false;
    dragImage_.end();
    drop(event->position().toPoint(), event->globalPosition().toPoint());
    draggedId_.clear();
}

void CWeekListCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
    // Qt sends the double click in place of the second press, so no second drag starts and the
    // release that follows is ignored.
    if (event->button() != Qt::LeftButton || dragging_ || !host_) return;
    const WeekHit hit = hitAt(event->position().toPoint());
    if (!hit.cell || hit.cell->column == 0) return;
    if (hit.meeting)
        host_->commands().ViewMeeting(*hit.meeting);
    else
        host_->commands().AddMeetingAt(WeekAddDate(today(), *hit.cell));
}

void CWeekListCtrl::hideEvent(QHideEvent* event) {
    // A control taken off screen mid-drag will not see the release.
    cancelDrag();
    QAbstractScrollArea::hideEvent(event);
}

void CWeekListCtrl::changeEvent(QEvent* event) {
    // Another window took over: the release will not come here.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow()) cancelDrag();
    QAbstractScrollArea::changeEvent(event);
}

// ---- dragging ----

void CWeekListCtrl::beginDrag(const std::string& id, QPoint globalPos) {
    // Kept as a copy, because the table the id came from may be rebuilt before the release.
    draggedId_ = id;
    dragging_ = true;
    dragImage_.begin(bmp::kDayDragPicture, kDragPictureWidth, globalPos);
}

// Each move event above or below the control scrolls by one step, and the scroll bar limits the
// value to its range. The edges are those of the whole control, so a pointer over the header does
// not scroll.
void CWeekListCtrl::moveDrag(QPoint globalPos) {
    // The picture shows only while the pointer is over this control.
    dragImage_.move(globalPos, IsOverWidget(this, globalPos));
    const QPoint topLeft = mapToGlobal(QPoint(0, 0));
    if (globalPos.y() < topLeft.y())
        verticalScrollBar()->setValue(scrollY() - kWeekDragScrollStep);
    else if (globalPos.y() > topLeft.y() + height())
        verticalScrollBar()->setValue(scrollY() + kWeekDragScrollStep);
}

// Does nothing when no drag is running, so the event handlers can call it unconditionally.
void CWeekListCtrl::cancelDrag() {
    if (!dragging_) return;
    dragging_ = false;
    dragImage_.end();
    draggedId_.clear();
}

void CWeekListCtrl::drop(QPoint viewportPos, QPoint globalPos) {
    // A release outside the control leaves the meeting where it was.
    if (!host_ || draggedId_.empty() || !IsOverWidget(this, globalPos)) return;
    // The hit test uses the present scroll position, so a drag that scrolled the grid lands on the
    // row now under the pointer.
    const WeekHit hit = hitAt(viewportPos);
    if (!hit.cell || hit.cell->column == 0) return;
    // Looked up afresh, since the meeting may have gone since the press.
    const MeetingRecord record = host_->meetings().Lookup(draggedId_);
    if (record.isBlank()) return;
    if (const std::optional<OleDateTime> moved = WeekDropDate(record.date, *hit.cell))
        reschedule(record.id, *moved);
}

void CWeekListCtrl::reschedule(const std::string& id, const OleDateTime& date) {
    // A failed write is reported by the frame; the file and the map keep the
    // old date, and the box is shown there again.
    const bool moved = host_->commands().RescheduleMeeting(id, date);
    // Read after the write, so it carries the date that now holds, whether or not the move
    // succeeded.
    const MeetingRecord now = host_->meetings().Lookup(id);
    // Has to be taken before ShowWeek, which overwrites shownDate_.
    const std::optional<OleDateTime> before = WeekStart(shownDate_);
    ShowWeek(moved ? date : shownDate_);
    // Sent only when the week itself changes, as when Ctrl+Right takes a Saturday meeting to the
    // following Sunday.
    if (moved && before && WeekStart(date) && !(*WeekStart(date) == *before)) emit weekRequested(date);
    // The focus follows the meeting.
    const std::optional<OleDateTime> sunday = WeekStart(shownDate_);
    const std::optional<WeekPlace> place = sunday ? PlaceInWeek(*sunday, now.date) : std::nullopt;
    if (!place) return;
    // Searches the slots and the overflow of the new cell, as the meeting may have landed in
    // either. When it is not found the focus stays where ShowWeek left it.
    for (int i = 0; i < focusStops(place->hour, place->day); ++i) {
        if (meetingAt(place->hour, place->day, i) == id) {
            focusMeeting(place->hour, place->day, i);
            ensureVisible(place->hour);
            return;
        }
    }
}

// ---- commands ----

void CWeekListCtrl::runCommand(int command) {
    if (!host_) return;
    OleDateTime addDate;
    // Adding needs a date, taken from the cell at the remembered right-click point; for other
    // commands addDate stays at its default.
    if (command == cmd::kAdd) {
        const WeekHit hit = hitAt(contextPoint_);
        if (!hit.cell || hit.cell->column == 0) return;
        addDate = WeekAddDate(today(), *hit.cell);
    }
    RunMeetingCommand(host_->commands(), command, contextMeetingId_, addDate);
}

}  // namespace krx
