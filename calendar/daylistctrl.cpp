/*
 * Draws one day as 24 hour rows in a scroll area and lets the user select, open, add and move
 * meetings. ShowDay rebuilds table_ from the host's index, and painting, hit testing and keys all
 * work from that table. The control keeps its own drag state: beginDrag stores the id, moveDrag
 * follows the pointer and scrolls, and a release calls endDrag and then drop, which reads the
 * stored id, while cancelDrag ends the drag without a drop. Moves and commands go through the
 * host; without one the control shows an empty day and changes nothing.
 */
#include "calendar/daylistctrl.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QScrollBar>
#include <algorithm>

#include "calendar/calendarhost.h"
#include "controls/calendarborder.h"
#include "controls/elide.h"
#include "controls/framerect.h"
#include "controls/layoutsize.h"
#include "controls/meetingmenu.h"
#include "controls/text.h"
#include "res/bitmapids.h"

namespace krx {
namespace {

constexpr int kPictureCellWidth = 16;
// One wheel notch (three steps) scrolls one hour row.
constexpr int kWheelStep = kDayRowHeight / 3;

QRect ToQRect(const EdgeRect& r) { return QRect(r.left, r.top, r.width(), r.height()); }

EdgeRect Shrunk(const EdgeRect& r, int by) {
    return {r.left + by, r.top + by, r.right - by, r.bottom - by};
}

}  // namespace

CDayListCtrl::CDayListCtrl(CalendarHost* host, QWidget* parent)
    : QAbstractScrollArea(parent), host_(host) {
    SetCalendarBorder(this);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::StrongFocus);
    InstallAccessibleItems();
    // Tells Qt not to erase the viewport first, which makes paintEvent responsible for each pixel
    // of the clip.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    verticalScrollBar()->setSingleStep(kWheelStep);
    columnWidth_ = viewport()->width();
    updateScrollRange();
}

CDayListCtrl::~CDayListCtrl() = default;

void CDayListCtrl::SetUp() {
    boxPicture_ = LoadImageList(bmp::kDayBoxPicture, kPictureCellWidth);
    // The column spans the calendar width until the control is sized; a
    // control already on screen has its size, so it takes its own width.
    if (host_ && !isVisible())
        columnWidth_ = CalendarWidth(host_->layoutSize().width());
    else
        columnWidth_ = viewport()->width();
    selectionMark_ = -1;
    updateScrollRange();
    viewport()->update();
}

void CDayListCtrl::ShowDay(const OleDateTime& date) {
    // Has to be worked out while shownDate_ still holds the old date. A refresh of the same day
    // leaves the rows where the user scrolled them.
    const bool anotherDay = !date.sameDay(shownDate_);
    shownDate_ = date;
    CountRebuild();
    table_ = host_ ? BuildDaySlotTable(host_->meetings().index(), date) : DaySlotTable{};
    // Runs after the table is rebuilt and before the item change is announced, so the selection
    // already fits the new boxes.
    findFocusedBox();
    viewport()->update();
    if (anotherDay) scrollToFirstMeeting();
    AnnounceItemsChanged(this);
}

int CDayListCtrl::scrollY() const { return verticalScrollBar()->value(); }

EdgeRect CDayListCtrl::rowBounds(int row) const { return DayRowBounds(row, columnWidth_, scrollY()); }

// The 24 rows take 1152 pixels, so a viewport 500 high gives a range of 0 to 652. One that is
// taller than the rows gives 0 to 0, and the scroll bar goes away. A page is never less than one
// row, even in a very low viewport.
void CDayListCtrl::updateScrollRange() {
    const int visible = viewport()->height();
    verticalScrollBar()->setRange(0, std::max(0, kDayRows * kDayRowHeight - visible));
    verticalScrollBar()->setPageStep(std::max(kDayRowHeight, visible));
}

void CDayListCtrl::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    columnWidth_ = viewport()->width();
    // setRange can pull the scroll value in and so call scrollContentsBy before it returns.
    // Without the flag, firstMeetingOnTop_ would be lost on a resize.
    placingRows_ = true;
    updateScrollRange();
    placingRows_ = false;
    // Until the user scrolls, a new size keeps the day's first meeting on top.
    if (firstMeetingOnTop_) scrollToFirstMeeting();
}

void CDayListCtrl::scrollContentsBy(int, int) {
    // Scrolling by wheel, bar, keys or drag ends the hold on the first meeting; scrolling done
    // under placingRows_ does not.
    if (!placingRows_) firstMeetingOnTop_ = false;
    viewport()->update();
}

// ---- opening scroll ----

void CDayListCtrl::scrollToFirstMeeting() {
    placingRows_ = true;
    verticalScrollBar()->setValue(DayScrollForTopRow(DayFirstRow(table_), viewport()->height()));
    placingRows_ = false;
    firstMeetingOnTop_ = true;
}

// ---- painting ----

void CDayListCtrl::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    const QRect clip = event->rect();
    const int scroll = scrollY();
    // Each row covers everything from one pixel below its top to the end of
    // its hour line, across the column; white is filled only beside and
    // beyond them (filling is most of a paint).
    const QRect rows(0, DayRowBounds(0, columnWidth_, scroll).top + 1, columnWidth_, kDayRows * kDayRowHeight);
    for (const QRect& rest : QRegion(clip).subtracted(rows)) painter.fillRect(rest, Qt::white);
    // Taken from the widget's font at each paint, so a changed font shows at the next one.
    labelFont_ = font();
    labelFont_.setBold(true);
    titleFont_ = labelFont_;
    titleFont_.setPixelSize(10);
    // A row's hour line reaches one pixel into the next row and upper-line
    // boxes one pixel into the row above, so paint one row more on each side,
    // top to bottom.
    const int first = std::max(0, (clip.top() + scroll) / kDayRowHeight - 1);
    const int last = std::min(kDayRows - 1, (clip.bottom() + scroll) / kDayRowHeight + 1);
    // Going downwards lets a row's upper boxes cover the hour line above them; the other way
    // round, that line would cut off their top edges.
    for (int row = first; row <= last; ++row) paintRow(painter, row, scroll);
    if (hasFocus()) paintFocusMarker(painter);
}

void CDayListCtrl::paintRow(QPainter& painter, int row, int scroll) {
    const EdgeRect r = DayRowBounds(row, columnWidth_, scroll);
    const DayRowColours colours = DayRowColoursFor(row, row == selectionMark_);
    const DayRowParts parts = DayRowPartsFor(r);
    const QColor text(colours.text);
    const QColor line(colours.line);

    painter.fillRect(ToQRect(parts.background), QColor(colours.background));

    painter.setFont(labelFont_);
    painter.setPen(text);
    constexpr int labelFlags = Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine;
    painter.drawText(ToQRect(parts.hourLabel), labelFlags, QString::fromStdString(DayHourText(row)));
    painter.drawText(ToQRect(parts.label00), labelFlags, QStringLiteral("00"));
    painter.drawText(ToQRect(parts.label30), labelFlags, QStringLiteral("30"));

    painter.fillRect(ToQRect(parts.hourLine), line);
    painter.fillRect(ToQRect(parts.halfLine), line);

    // Decides the box width and which slots go on the lower line, so it must be the number of
    // slots in the table, as in HitTestDay.
    const int n = table_.count(row);
    if (n == 0) return;
    painter.setFont(titleFont_);
    const QColor frame(kDayBoxFrame);
    for (int j = 0; j < kDaySlotsPerHour; ++j) {
        const DaySlot* slot = table_.find(DaySlotTable::SlotNumber(row, j));
        if (!slot || slot->id.empty()) continue;
        const EdgeRect box = DayBoxRect(r, n, j);
        const EdgeRect inner = Shrunk(box, 1);
        FrameRect(painter, box, frame);
        FrameRect(painter, inner, frame);
        boxPicture_.draw(painter, 0, QPoint(inner.left, inner.top));
        EdgeRect titleRect = inner;
        titleRect.left += 20;
        // Narrow boxes have no room beside the picture: a box 16 wide has an inside of 14, and
        // taking off 20 leaves less than nothing.
        if (titleRect.width() <= 0) continue;
        DrawElidedText(painter, ToQRect(titleRect), Qt::AlignLeft | Qt::AlignVCenter, DisplayText(slot->title));
    }
}

// ---- selection and keys ----

void CDayListCtrl::select(int row) {
    // The early return for the same row leaves focusedId_ alone, which lets a caller bring a row
    // into view without losing the box.
    if (row < 0 || row >= kDayRows || row == selectionMark_) return;
    selectionMark_ = row;
    focusedId_.clear();
    viewport()->update();
    announceFocus();
}

void CDayListCtrl::keyPressEvent(QKeyEvent* event) {
    // Escape is looked at first, so during a drag it gives up the drag and does nothing else.
    if (dragging_ && event->key() == Qt::Key_Escape) {
        cancelDrag();
        return;
    }
    // Must come before the switch, which looks at the key without its modifiers: Ctrl+Up, which
    // moves a meeting, would otherwise just select the hour above.
    if (itemKey(event)) return;
    int target = -1;
    switch (event->key()) {
    case Qt::Key_Up: target = selectionMark_ < 0 ? 0 : std::max(0, selectionMark_ - 1); break;
    case Qt::Key_Down: target = std::min(kDayRows - 1, selectionMark_ + 1); break;
    case Qt::Key_Home: target = 0; break;
    case Qt::Key_End: target = kDayRows - 1; break;
    default: QAbstractScrollArea::keyPressEvent(event); return;
    }
    selectHour(target);
}

void CDayListCtrl::selectHour(int target) {
    if (target < 0 || target >= kDayRows) return;
    select(target);
    // Keep the selected row in view.
    const int top = target * kDayRowHeight;
    // Scrolls as little as needed. In a viewport 200 high at scroll 0, row 5 spans 240 to 288, so
    // the value becomes 88 and the row ends at the lower edge; a row above the view is put at the
    // top.
    const int visible = viewport()->height();
    if (top < scrollY())
        verticalScrollBar()->setValue(top);
    else if (top + kDayRowHeight > scrollY() + visible)
        verticalScrollBar()->setValue(top + kDayRowHeight - visible);
}

// ---- mouse ----

void CDayListCtrl::mousePressEvent(QMouseEvent* event) {
    if (dragging_) return;
    const QPoint p = event->position().toPoint();
    const DayHit hit = HitTestDay(table_, p.x(), p.y(), columnWidth_, scrollY());
    if (event->button() == Qt::LeftButton) {
        // A press on the picture leaves the selection as it is, since it may be the start of a
        // move.
        if (hit.meeting && hit.onPicture) {
            beginDrag(hit.meeting->id, event->globalPosition().toPoint());
            return;
        }
        select(hit.row);
        if (hit.meeting) {
            // Set after select, which clears the id when the row changes.
            focusedId_ = hit.meeting->id;
            announceFocus();
        }
        return;
    }
    if (event->button() != Qt::RightButton) return;
    // Cleared before the checks, so a right-click on an empty place leaves no earlier meeting for
    // a command to act on.
    contextMeetingId_.clear();
    if (hit.row < 0) return;
    select(hit.row);
    contextRow_ = hit.row;
    if (hit.meeting) contextMeetingId_ = hit.meeting->id;
    if (contextMeetingId_.empty()) return;
    runCommand(ExecMeetingMenu(this, event->globalPosition().toPoint()));
}

void CDayListCtrl::mouseMoveEvent(QMouseEvent* event) {
    if (dragging_) moveDrag(event->globalPosition().toPoint());
}

void CDayListCtrl::mouseReleaseEvent(QMouseEvent* event) {
    if (!dragging_ || event->button() != Qt::LeftButton) return;
    // endDrag leaves draggedId_ in place because drop still needs it; it is cleared once drop has
    // returned. By then dragging_ is false and the picture gone, so nothing done during the write
    // sees a drag under way.
    endDrag();
    drop(event->position().toPoint(), event->globalPosition().toPoint());
    draggedId_.clear();
}

// The first click of the pair has already been handled as a press and a release. On a picture that
// was a short drag within one hour, for which DayDropDate gives no date, so nothing was written
// before the meeting opens here.
void CDayListCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || dragging_) return;
    contextMeetingId_.clear();
    const QPoint p = event->position().toPoint();
    const DayHit hit = HitTestDay(table_, p.x(), p.y(), columnWidth_, scrollY());
    if (hit.row < 0) return;
    contextRow_ = hit.row;
    if (hit.meeting) contextMeetingId_ = hit.meeting->id;
    if (!contextMeetingId_.empty())
        runCommand(cmd::kView);
    else
        addAt(hit.row, hit.lowerHalf ? 30 : 0);
}

void CDayListCtrl::hideEvent(QHideEvent* event) {
    // A control taken off screen mid-drag will not see the release.
    cancelDrag();
    QAbstractScrollArea::hideEvent(event);
}

void CDayListCtrl::changeEvent(QEvent* event) {
    // When another window takes over (the window manager switched windows),
    // the release will not come here: end the drag rather than leave the
    // picture on screen and drop at the next click.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow()) cancelDrag();
    QAbstractScrollArea::changeEvent(event);
}

// Ends a drag without moving the meeting. It may be called at any time, as it does nothing when no
// drag is under way, and clearing the id keeps a later drop from using it.
void CDayListCtrl::cancelDrag() {
    if (!dragging_) return;
    endDrag();
    draggedId_.clear();
}

// ---- dragging ----

bool CDayListCtrl::isOverSelf(QPoint globalPos) const { return IsOverWidget(this, globalPos); }

void CDayListCtrl::beginDrag(const std::string& id, QPoint globalPos) {
    draggedId_ = id;
    dragging_ = true;
    dragImage_.begin(bmp::kDayDragPicture, kPictureCellWidth, globalPos);
}

// Scrolls one step for each mouse move above or below the control, so a pointer held still does
// not go on scrolling. The scroll bar keeps the value in its range, so the rows stop at either
// end.
void CDayListCtrl::moveDrag(QPoint globalPos) {
    // The picture shows only while the pointer is over this control.
    dragImage_.move(globalPos, isOverSelf(globalPos));
    const QPoint topLeft = mapToGlobal(QPoint(0, 0));
    if (globalPos.y() < topLeft.y())
        verticalScrollBar()->setValue(scrollY() - kDayDragScrollStep);
    else if (globalPos.y() > topLeft.y() + height())
        verticalScrollBar()->setValue(scrollY() + kDayDragScrollStep);
}

void CDayListCtrl::endDrag() {
    dragging_ = false;
    dragImage_.end();
}

void CDayListCtrl::drop(QPoint viewportPos, QPoint globalPos) {
    if (!host_ || draggedId_.empty() || !isOverSelf(globalPos)) return;
    // The control also has a border and a scroll bar; a release there is over the control but on
    // no row.
    if (!viewport()->rect().contains(viewportPos)) return;
    const int row = DayRowAt(viewportPos.x(), viewportPos.y(), columnWidth_, scrollY());
    if (row < 0) return;
    // Looked up at the drop rather than kept from the press, so the date is the one stored now and
    // a meeting deleted meanwhile comes back blank.
    const MeetingRecord record = host_->meetings().Lookup(draggedId_);
    if (record.isBlank()) return;
    const std::optional<OleDateTime> moved = DayDropDate(record.date, row);
    if (!moved) return;
    // A failed write is reported by the frame; the file and the map keep
    // the old time, and the box is shown there again.
    if (!host_->commands().RescheduleMeeting(record.id, *moved)) {
        ShowDay(shownDate_);
        return;
    }
    // The move keeps the day, so when the meeting belongs to the day shown, this redraws the boxes
    // without scrolling.
    ShowDay(*moved);
    emit showedDropDate(*moved);
}

// ---- commands ----

void CDayListCtrl::addAt(int hour, int minute) {
    if (!host_) return;
    // Day and second come from the host's date picker, not from shownDate_.
    host_->commands().AddMeetingAt(DayAddDate(host_->pickerDateTime(), hour, minute));
}

void CDayListCtrl::runCommand(int command) {
    if (!host_) return;
    // Adding takes its hour from contextRow_, which is -1 until a row has been clicked or chosen;
    // then nothing is added.
    if (command == cmd::kAdd) {
        if (contextRow_ >= 0 && contextRow_ < kDayRows) addAt(contextRow_, 0);
        return;
    }
    RunMeetingCommand(host_->commands(), command, contextMeetingId_, OleDateTime());
}

}  // namespace krx
