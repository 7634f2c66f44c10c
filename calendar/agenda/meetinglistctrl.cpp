#include "calendar/agenda/meetinglistctrl.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QScrollBar>

#include "calendar/shared/calendarhost.h"
#include "calendar/shared/cellfont.h"
#include "controls/calendarborder.h"
#include "controls/elide.h"
#include "controls/meetingmenu.h"
#include "controls/text.h"
#include "res/bitmapids.h"

namespace krx {
namespace {
constexpr int kMeetingIconWidth = 32;

const QColor kSelectedBackground(233, 233, 233);
const QColor kBackground(255, 255, 255);
const QColor kTitleColour(61, 110, 196);
const QColor kSeparatorColour(132, 130, 132);
}  // namespace

CMeetingListCtrl::CMeetingListCtrl(CalendarHost* host, QWidget* parent)
    : CDrawnView(parent), host_(host), emptyPicture_(LoadBitmap(bmp::kEmptyMonth)) {
    SetCalendarBorder(this);
    // The right button opens the meeting menu from the press itself.
    setContextMenuPolicy(Qt::PreventContextMenu);
    // The paint covers every pixel itself; no background fill beneath it.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    // Like any list control, it scrolls by whole rows: the bar's value is the
    // top row.
    verticalScrollBar()->setSingleStep(1);
}

void CMeetingListCtrl::SetUp() {
    icons_ = LoadImageList(bmp::kMeetingIcons, kMeetingIconWidth);
    columnWidth_ = host_ ? host_->layoutSize().width() - 400 : viewport()->width();
}

void CMeetingListCtrl::FillMonthList(const OleDateTime& date) {
    CountRebuild();
    shownMonth_ = date;
    rows_ = host_ ? MonthRows(host_->meetings().index(), date, texts_) : std::vector<MeetingListItem>{};
    const bool hadMark = selectionMark_ != -1;
    selectionMark_ = -1;
    // A new month starts at its first row.
    verticalScrollBar()->setValue(0);
    updateScrollRange();
    viewport()->update();
    if (hadMark) emit selectionMarkChanged(-1);
    AnnounceItemsChanged(this);
}

std::string CMeetingListCtrl::selectedMeetingId() const {
    return hasSelectionMark() ? rows_[static_cast<std::size_t>(selectionMark_)].id : std::string();
}

void CMeetingListCtrl::setSelectionMark(int row) {
    if (row < -1 || row >= rowCount()) row = -1;
    if (row == selectionMark_) return;
    selectionMark_ = row;
    viewport()->update();
    emit selectionMarkChanged(row);
    AnnounceItemFocus(this, row);
}

const MeetingListItem* CMeetingListCtrl::contextItem() const {
    if (contextRow_ < 0 || contextRow_ >= rowCount()) return nullptr;
    return &rows_[static_cast<std::size_t>(contextRow_)];
}

void CMeetingListCtrl::RunCommand(int command) {
    if (!host_) return;
    if (command == cmd::kAdd) {
        host_->commands().AddMeetingAt(host_->pickerDateTime());
        return;
    }
    const MeetingListItem* item = contextItem();
    if (item) RunMeetingCommand(host_->commands(), command, item->id, OleDateTime());
}

int CMeetingListCtrl::rowAt(int y) const { return MeetingRowAt(y, scrollValue(), rowCount()); }

void CMeetingListCtrl::updateScrollRange() {
    setRowScrollRange(FixedRows{kMeetingRowHeight, rowCount()});
}

void CMeetingListCtrl::ensureVisible(int row) {
    if (row >= 0) scrollRowIntoView(row, MeetingRowsPerPage(viewport()->height()));
}

void CMeetingListCtrl::resizeEvent(QResizeEvent* event) {
    CDrawnView::resizeEvent(event);
    columnWidth_ = viewport()->width();
    updateScrollRange();
}

void CMeetingListCtrl::mousePressEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    const int row = rowAt(pos.y());
    if (event->button() == Qt::LeftButton) {
        // A press on empty space leaves the mark where it was.
        if (row >= 0) setSelectionMark(row);
        viewport()->update();
        return;
    }
    if (event->button() != Qt::RightButton || row < 0) return;
    contextRow_ = row;
    setSelectionMark(row);
    viewport()->update();
    const int command = ExecMeetingMenu(this, event->globalPosition().toPoint());
    if (command) RunCommand(command);
}

void CMeetingListCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    // The second press selects like the first one did.
    const int row = rowAt(event->position().toPoint().y());
    if (row >= 0) setSelectionMark(row);
    if (!hasSelectionMark()) return;
    contextRow_ = selectionMark_;
    RunCommand(cmd::kView);
}

bool CMeetingListCtrl::navigationKey(QKeyEvent* event) {
    int row = selectionMark_;
    switch (event->key()) {
    case Qt::Key_Up: row = row <= 0 ? 0 : row - 1; break;
    case Qt::Key_Down: row = row < 0 ? 0 : row + 1; break;
    case Qt::Key_Home: row = 0; break;
    case Qt::Key_End: row = rowCount() - 1; break;
    default: return false;
    }
    if (rowCount() == 0) return true;
    row = std::clamp(row, 0, rowCount() - 1);
    setSelectionMark(row);
    ensureVisible(row);
    return true;
}

void CMeetingListCtrl::paintEvent(QPaintEvent*) {
    QPainter p(viewport());
    if (rows_.empty()) {
        p.fillRect(viewport()->rect(), kBackground);
        paintEmptyMonth(p);
        return;
    }
    // Top to bottom: each row's icon reaches into the row below, whose
    // background then covers it.
    const int first = verticalScrollBar()->value();
    const int last = std::min(rowCount() - 1, first + viewport()->height() / kMeetingRowHeight);
    // The rows cover their whole height up to the separator's end; white is
    // filled only where they do not reach (filling is most of a paint).
    const QRect rows = QRect(MeetingRowBounds(first, columnWidth_, first).rect().topLeft(),
                             MeetingRowBounds(last, columnWidth_, first).rect().bottomRight())
                           .adjusted(0, 0, 50, 0);
    for (const QRect& rest : QRegion(viewport()->rect()).subtracted(rows)) p.fillRect(rest, kBackground);
    // Finding the cell fonts measures the font at several sizes: done once
    // for the widget's font, not for every row.
    if (!rowFonts_.made || rowFonts_.base != font())
        rowFonts_ = {true, font(), FontWithCellHeight(font(), 13, 700), FontWithCellHeight(font(), 13, 400)};
    for (int i = first; i <= last; ++i) paintRow(p, i);
    paintFocusMarker(p, accessibleCurrentItem(), QMargins(1, 2, 3, 3));
}

void CMeetingListCtrl::paintRow(QPainter& p, int index) {
    const EdgeRect bounds = MeetingRowBounds(index, columnWidth_, verticalScrollBar()->value());
    const MeetingRowLayout l = LayoutMeetingRow(bounds);
    const MeetingListItem& item = rows_[static_cast<std::size_t>(index)];

    p.fillRect(l.background.rect(), index == selectionMark_ ? kSelectedBackground : kBackground);

    const QFont saved = p.font();
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    p.setFont(rowFonts_.title);
    p.setPen(kTitleColour);
    DrawElidedText(p, l.title.rect(), flags, DisplayText(item.title));
    p.setPen(Qt::black);
    DrawElidedText(p, l.when.rect(), flags, item.when);
    p.setFont(rowFonts_.venue);
    DrawElidedText(p, l.venue.rect(), flags, DisplayText(item.venue));
    p.setFont(saved);

    // The 1-pixel separator as a fill: the same pixels as the line, without
    // stroking a path.
    p.fillRect(QRect(l.separatorFrom, l.separatorTo), kSeparatorColour);
    icons_.draw(p, item.iconIndex, l.icon);
}

void CMeetingListCtrl::paintEmptyMonth(QPainter& p) {
    if (emptyPicture_.isNull()) return;
    // The picture is copied from its point (0, 1) as far as the client area
    // reaches; the source rectangle is in the pixmap's own pixels.
    const qreal dpr = emptyPicture_.devicePixelRatio();
    const QSize client = viewport()->size();
    const QRectF source(kEmptyPictureFrom.x() * dpr, kEmptyPictureFrom.y() * dpr, client.width() * dpr,
                        client.height() * dpr);
    const QRectF clipped = source.intersected(QRectF(QPointF(0, 0), QSizeF(emptyPicture_.size())));
    if (clipped.isEmpty()) return;
    p.drawPixmap(QRectF(kEmptyPictureAt, clipped.size() / dpr), emptyPicture_, clipped);
}

}  // namespace krx
