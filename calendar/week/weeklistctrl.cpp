#include "calendar/week/weeklistctrl.h"

#include <QMouseEvent>
#include <QScrollBar>
#include <algorithm>

#include "calendar/shared/calendarhost.h"
#include "controls/calendarborder.h"
#include "controls/calendartooltip.h"
#include "controls/gridheader.h"
#include "controls/layoutsize.h"
#include "controls/meetingmenu.h"
#include "document/datetext.h"
#include "controls/text.h"
#include "res/bitmapids.h"

namespace krx {
namespace {

constexpr int kHeaderHeight = 20;
constexpr int kTipWidth = 100;
constexpr int kBoxPictureWidth = 15;
constexpr int kDragPictureWidth = 16;
// One wheel notch (three steps) scrolls one hour row.
constexpr int kWheelStep = kWeekRowHeight / 3;

}  // namespace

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
    : CDrawnView(parent), host_(host), header_(new CWeekHeaderCtrl(this)) {
    SetCalendarBorder(this);
    setHeader(header_, kHeaderHeight);
    viewport()->setMouseTracking(true);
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
    selectionMark_ = -1;
    updateScrollRange();
    viewport()->update();
}

void CWeekListCtrl::setShowTitles(bool on) {
    if (showTitles_ == on) return;
    showTitles_ = on;
    viewport()->update();
}

bool CWeekListCtrl::Shows(const StoreNotice& notice) const {
    const std::optional<OleDateTime> sunday = WeekStart(shownDate_);
    return !sunday || NoticeTouchesDays(notice, *sunday, 7);
}

void CWeekListCtrl::ShowWeek(const OleDateTime& date) {
    shownDate_ = date;
    CountRebuild();
    header_->SetDayNumbers(date);
    table_ = host_ ? BuildWeekSlotTable(host_->meetings().index(), date) : WeekSlotTable{};
    // The picked meeting keeps the focus wherever it is now; one that left
    // the week is no longer picked.
    if (const std::optional<WeekSlotTable::Ref> at = table_.locate(pickedId_)) {
        focusRow_ = at->hour;
        focusDay_ = at->day;
        focusIndex_ = at->index;
    } else {
        pickedId_.clear();
    }
    focusIndex_ = std::min(focusIndex_, focusStops(focusRow_, focusDay_) - 1);
    viewport()->update();
    AnnounceItemsChanged(this);
}

std::string CWeekListCtrl::selectedMeetingId() const { return pickedId_; }

OleDateTime CWeekListCtrl::today() const { return now_ ? now_() : OleDateTime::Now(); }

EdgeRect CWeekListCtrl::cellRect(WeekCell cell) const { return WeekCellRect(cell, dayWidth_, scrollY()); }

WeekHit CWeekListCtrl::hitAt(QPoint p) const {
    // The header covers the rows scrolled above the viewport.
    if (!viewport()->rect().contains(p)) return {};
    return HitTestWeek(table_, p.x(), p.y(), dayWidth_, scrollY());
}

void CWeekListCtrl::setDayWidth(int width) {
    dayWidth_ = std::max(0, width);
    header_->resizeSection(0, kWeekHourColumnWidth);
    for (int c = 1; c <= kWeekDays; ++c) header_->resizeSection(c, dayWidth_);
}

void CWeekListCtrl::updateScrollRange() { setPixelScrollRange(kWeekRows * kWeekRowHeight, kWeekRowHeight); }

void CWeekListCtrl::resizeEvent(QResizeEvent* event) {
    CDrawnView::resizeEvent(event);
    setDayWidth(WeekDayColumnWidth(viewport()->width()));
    updateScrollRange();
}

// ---- mouse ----

void CWeekListCtrl::mousePressEvent(QMouseEvent* event) {
    if (isDragging()) return;
    const QPoint p = event->position().toPoint();
    const WeekHit hit = hitAt(p);
    if (event->button() == Qt::LeftButton) {
        // Right of Saturday's column a press still selects its row.
        if (!hit.cell) {
            if (viewport()->rect().contains(p)) select(kWeekHourRows.at(p.y(), scrollY()));
            return;
        }
        if (hit.cell->column == 0) return;  // the hour labels take no clicks
        // A press on a box starts a drag and leaves the selected hour as it
        // is; a press elsewhere in a day cell selects the row.
        focusMeeting(hit.cell->row, hit.cell->day(), hit.slot, !hit.meeting);
        if (hit.meeting) beginDrag(*hit.meeting, bmp::kDayDragPicture, kDragPictureWidth, event->globalPosition().toPoint());
        return;
    }
    if (event->button() != Qt::RightButton) return;
    contextPoint_ = p;
    contextMeetingId_.clear();
    if (!hit.cell) return;
    select(hit.cell->row);
    if (hit.cell->column == 0) return;
    focusMeeting(hit.cell->row, hit.cell->day(), hit.slot);
    if (hit.meeting) contextMeetingId_ = *hit.meeting;
    if (contextMeetingId_.empty()) return;
    runCommand(ExecMeetingMenu(this, event->globalPosition().toPoint()));
}

void CWeekListCtrl::mouseMoveEvent(QMouseEvent* event) {
    if (isDragging()) {
        moveDrag(event->globalPosition().toPoint(), kWeekDragScrollStep);
        return;
    }
    updateTip(event->position().toPoint());
}

void CWeekListCtrl::updateTip(QPoint p) {
    if (!toolTip() || !host_) return;
    const WeekHit hit = hitAt(p);
    toolTip()->SetMaxTipWidth(kTipWidth);
    // Off the day cells there is nothing to name: no stale tip over the labels.
    if (!hit.cell || hit.cell->column == 0) {
        toolTip()->UpdateTipText(viewport(), QString());
        return;
    }
    toolTip()->UpdateTipText(viewport(), WeekTipText(host_->meetings().map(), table_, *hit.cell,
                                                     hit.meeting ? *hit.meeting : std::string()));
}

void CWeekListCtrl::mouseReleaseEvent(QMouseEvent* event) {
    if (!isDragging() || event->button() != Qt::LeftButton) return;
    const std::string id = endDrag();
    drop(id, event->position().toPoint(), event->globalPosition().toPoint());
}

void CWeekListCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || isDragging() || !host_) return;
    const WeekHit hit = hitAt(event->position().toPoint());
    if (!hit.cell || hit.cell->column == 0) return;
    if (hit.meeting)
        host_->commands().ViewMeeting(*hit.meeting);
    else
        host_->commands().AddMeetingAt(WeekAddDate(today(), *hit.cell));
}

// ---- dropping ----

void CWeekListCtrl::drop(const std::string& id, QPoint viewportPos, QPoint globalPos) {
    if (!host_ || id.empty() || !IsOverWidget(this, globalPos)) return;
    const WeekHit hit = hitAt(viewportPos);
    if (!hit.cell || hit.cell->column == 0) return;
    const MeetingRecord record = host_->meetings().Lookup(id);
    if (record.isBlank()) return;
    if (const std::optional<OleDateTime> moved = WeekDropDate(record.date, *hit.cell))
        reschedule(record.id, *moved);
}

void CWeekListCtrl::reschedule(const std::string& id, const OleDateTime& date) {
    // A failed write is reported by the frame; the file and the map keep the
    // old date, and the box is shown there again. Either way the meeting is
    // picked, so the focus follows it.
    const bool moved = host_->commands().RescheduleMeeting(id, date);
    const std::optional<OleDateTime> before = WeekStart(shownDate_);
    pickedId_ = id;
    ShowWeek(moved ? date : shownDate_);
    if (moved && before && WeekStart(date) && !(*WeekStart(date) == *before)) emit weekRequested(date);
    if (pickedId_.empty()) return;
    select(focusRow_);
    ensureVisible(focusRow_);
}

// ---- commands ----

void CWeekListCtrl::runCommand(int command) {
    if (!host_) return;
    OleDateTime addDate;
    if (command == cmd::kAdd) {
        const WeekHit hit = hitAt(contextPoint_);
        if (!hit.cell || hit.cell->column == 0) return;
        addDate = WeekAddDate(today(), *hit.cell);
    }
    RunMeetingCommand(host_->commands(), command, contextMeetingId_, addDate);
}

}  // namespace krx
