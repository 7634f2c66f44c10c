/*
 * Shows one day as scrolling hour rows and turns mouse and keyboard input into selecting, opening,
 * adding and moving meetings. ShowDay fills table_ from the host's meeting index, and painting and
 * hit testing both read that table with the same column width and scroll offset. A press on a
 * box's picture starts a drag, and the release hands the meeting's id to drop, which writes the
 * new hour through the host and rebuilds the table. Menu commands act on contextMeetingId_ and
 * contextRow_, so these must be set before runCommand is called.
 */
#include "calendar/day/daylistctrl.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QScrollBar>
#include <algorithm>

#include "calendar/shared/calendarhost.h"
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

EdgeRect Shrunk(const EdgeRect& r, int by) {
    return {r.left + by, r.top + by, r.right - by, r.bottom - by};
}

}  // namespace

CDayListCtrl::CDayListCtrl(CalendarHost* host, QWidget* parent)
    : CDrawnView(parent), host_(host) {
    SetCalendarBorder(this);
    // Qt no longer clears the viewport before a paint, so paintEvent has to cover the whole clip
    // itself.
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
    // Compared before shownDate_ is overwritten. Rebuilding the same day keeps the scroll
    // position; only a change of day jumps to the first meeting.
    const bool anotherDay = !date.sameDay(shownDate_);
    shownDate_ = date;
    CountRebuild();
    table_ = host_ ? BuildDaySlotTable(host_->meetings().index(), date) : DaySlotTable{};
    // Needs the new table_: it looks for focusedId_ there and moves the selection to the hour
    // where the meeting now sits.
    findFocusedBox();
    viewport()->update();
    if (anotherDay) scrollToFirstMeeting();
    AnnounceItemsChanged(this);
}

EdgeRect CDayListCtrl::rowBounds(int row) const { return DayRowBounds(row, columnWidth_, scrollY()); }

void CDayListCtrl::updateScrollRange() { setPixelScrollRange(kDayRows * kDayRowHeight, kDayRowHeight); }

void CDayListCtrl::resizeEvent(QResizeEvent* event) {
    CDrawnView::resizeEvent(event);
    columnWidth_ = viewport()->width();
    // A smaller range can make the scroll bar change its value, which calls scrollContentsBy at
    // once. The flag keeps that from being taken for a scroll by the user, which would stop the
    // first meeting from staying on top.
    placingRows_ = true;
    updateScrollRange();
    placingRows_ = false;
    // Until the user scrolls, a new size keeps the day's first meeting on top.
    if (firstMeetingOnTop_) scrollToFirstMeeting();
}

void CDayListCtrl::scrollContentsBy(int dx, int dy) {
    // Anything that scrolls without placingRows_ set counts as the user's doing, including
    // selectHour bringing a row into view.
    if (!placingRows_) firstMeetingOnTop_ = false;
    CDrawnView::scrollContentsBy(dx, dy);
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
    labelFont_ = font();
    labelFont_.setBold(true);
    titleFont_ = labelFont_;
    titleFont_.setPixelSize(10);
    // A row's hour line reaches one pixel into the next row and upper-line
    // boxes one pixel into the row above, so paint one row more on each side,
    // top to bottom.
    const int first = std::max(0, (clip.top() + scroll) / kDayRowHeight - 1);
    // With scroll 100 and a clip from y = 0 to 199, the rows touched are 2 to 6, and rows 1 to 7
    // are painted.
    const int last = std::min(kDayRows - 1, (clip.bottom() + scroll) / kDayRowHeight + 1);
    // The order matters: a row's upper boxes start on the last pixel line of the row above, so
    // they must be drawn after that row's hour line or lose their top edge.
    for (int row = first; row <= last; ++row) paintRow(painter, row, scroll);
    // A dotted frame inside the selected hour, or inside the box the keyboard
    // is on, in the row's text colour, which stands out on its background.
    if (selectionMark_ >= 0)
        paintFocusMarker(painter, accessibleCurrentItem(), QMargins(2, 2, 3, 3),
                         QColor(DayRowColoursFor(selectionMark_, true).text));
}

void CDayListCtrl::paintRow(QPainter& painter, int row, int scroll) {
    const EdgeRect r = DayRowBounds(row, columnWidth_, scroll);
    const DayRowColours colours = DayRowColoursFor(row, row == selectionMark_);
    const DayRowParts parts = DayRowPartsFor(r);
    const QColor text(colours.text);
    const QColor line(colours.line);

    painter.fillRect(parts.background.rect(), QColor(colours.background));

    painter.setFont(labelFont_);
    painter.setPen(text);
    constexpr int labelFlags = Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine;
    painter.drawText(parts.hourLabel.rect(), labelFlags, QString::fromStdString(DayHourText(row)));
    painter.drawText(parts.label00.rect(), labelFlags, QStringLiteral("00"));
    painter.drawText(parts.label30.rect(), labelFlags, QStringLiteral("30"));

    painter.fillRect(parts.hourLine.rect(), line);
    painter.fillRect(parts.halfLine.rect(), line);

    // Boxes come after the lines because a lower box ends on the pixel line where the hour line
    // starts. The count is the n that HitTestDay also uses, so the boxes drawn are the boxes hit.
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
        // Leaves room for the 16-pixel picture and a gap of 4. In a column 100 wide with eight
        // meetings a box is (100 - 35) / 4 = 16 wide and its inside 14, so no title fits and just
        // the frame and picture show.
        titleRect.left += 20;
        if (titleRect.width() <= 0) continue;
        DrawElidedText(painter, titleRect.rect(), Qt::AlignLeft | Qt::AlignVCenter, DisplayText(slot->title));
    }
}

// ---- selection and keys ----

void CDayListCtrl::select(int row) {
    // Choosing the row already selected changes nothing, so focusedId_ survives; choosing another
    // row puts the keyboard on the hour itself.
    if (row < 0 || row >= kDayRows || row == selectionMark_) return;
    selectionMark_ = row;
    focusedId_.clear();
    viewport()->update();
    announceFocus();
}

bool CDayListCtrl::navigationKey(QKeyEvent* event) {
    int target = -1;
    switch (event->key()) {
    case Qt::Key_Up: target = selectionMark_ < 0 ? 0 : std::max(0, selectionMark_ - 1); break;
    // With nothing selected, -1 + 1 gives row 0, so Down starts at the first hour just as Up does.
    case Qt::Key_Down: target = std::min(kDayRows - 1, selectionMark_ + 1); break;
    case Qt::Key_Home: target = 0; break;
    case Qt::Key_End: target = kDayRows - 1; break;
    default: return false;
    }
    selectHour(target);
    return true;
}

void CDayListCtrl::selectHour(int target) {
    if (target < 0 || target >= kDayRows) return;
    select(target);
    scrollIntoView(target * kDayRowHeight, kDayRowHeight);
}

// ---- mouse ----

void CDayListCtrl::mousePressEvent(QMouseEvent* event) {
    if (isDragging()) return;
    const QPoint p = event->position().toPoint();
    const DayHit hit = HitTestDay(table_, p.x(), p.y(), columnWidth_, scrollY());
    if (event->button() == Qt::LeftButton) {
        if (hit.meeting && hit.onPicture) {
            beginDrag(hit.meeting->id, bmp::kDayDragPicture, kPictureCellWidth, event->globalPosition().toPoint());
            return;
        }
        // Must come before focusedId_ is set, because selecting a new row clears it. A point
        // outside the rows gives -1, which select ignores.
        select(hit.row);
        if (hit.meeting) {
            focusedId_ = hit.meeting->id;
            announceFocus();
        }
        return;
    }
    if (event->button() != Qt::RightButton) return;
    contextMeetingId_.clear();
    if (hit.row < 0) return;
    select(hit.row);
    contextRow_ = hit.row;
    // The id is copied, since hit.meeting points into table_, whose cells change when a command
    // leads to a rebuild.
    if (hit.meeting) contextMeetingId_ = hit.meeting->id;
    if (contextMeetingId_.empty()) return;
    runCommand(ExecMeetingMenu(this, event->globalPosition().toPoint()));
}

void CDayListCtrl::mouseMoveEvent(QMouseEvent* event) {
    if (isDragging()) moveDrag(event->globalPosition().toPoint(), kDayDragScrollStep);
}

void CDayListCtrl::mouseReleaseEvent(QMouseEvent* event) {
    if (!isDragging() || event->button() != Qt::LeftButton) return;
    // The drag is ended before drop, so it is already over while the move is written and the day
    // rebuilt.
    const std::string id = endDrag();
    drop(id, event->position().toPoint(), event->globalPosition().toPoint());
}

// Qt sends a press and a release before the double-click. If that press was on the picture, it
// began a drag, but its release in the same hour moves nothing because DayDropDate returns no
// date. The double-click then opens the meeting as it does elsewhere on the box.
void CDayListCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || isDragging()) return;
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

// ---- dropping ----

void CDayListCtrl::drop(const std::string& id, QPoint viewportPos, QPoint globalPos) {
    if (!host_ || id.empty() || !IsOverWidget(this, globalPos)) return;
    // Keeps out a release over the control's border or scroll bar, which lies outside the
    // viewport.
    if (!viewport()->rect().contains(viewportPos)) return;
    const int row = DayRowAt(viewportPos.x(), viewportPos.y(), columnWidth_, scrollY());
    if (row < 0) return;
    // The table holds just id and title, so the full date, with its minute and second, is looked
    // up here.
    const MeetingRecord record = host_->meetings().Lookup(id);
    if (record.isBlank()) return;
    const std::optional<OleDateTime> moved = DayDropDate(record.date, row);
    if (!moved) return;
    // A failed write is reported by the frame; the file and the map keep
    // the old time, and the box is shown there again.
    if (!host_->commands().RescheduleMeeting(record.id, *moved)) {
        ShowDay(shownDate_);
        return;
    }
    // The day is rebuilt before the signal goes out, so a receiver finds the control already
    // showing the moved meeting's date.
    ShowDay(*moved);
    emit showedDropDate(*moved);
}

// ---- commands ----

void CDayListCtrl::addAt(int hour, int minute) {
    if (!host_) return;
    host_->commands().AddMeetingAt(DayAddDate(host_->pickerDateTime(), hour, minute));
}

void CDayListCtrl::runCommand(int command) {
    if (!host_) return;
    // Adding needs an hour rather than a meeting, so it is handled here with contextRow_ and
    // starts on the full hour. Other commands go on with the meeting id.
    if (command == cmd::kAdd) {
        if (contextRow_ >= 0 && contextRow_ < kDayRows) addAt(contextRow_, 0);
        return;
    }
    RunMeetingCommand(host_->commands(), command, contextMeetingId_, OleDateTime());
}

}  // namespace krx
