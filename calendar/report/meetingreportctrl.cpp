#include "calendar/report/meetingreportctrl.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

#include "calendar/shared/calendarhost.h"
#include "controls/calendarborder.h"
#include "controls/layoutsize.h"
#include "document/datetext.h"
#include "controls/text.h"
#include "res/bitmapids.h"

namespace krx {
namespace {

constexpr int kMeetingIconWidth = 32;
// Items whose rows are built before the report first shows: many more than
// a screen holds. The rest are built this many at a time between events.
constexpr std::size_t kFirstItems = 2000;
constexpr std::size_t kSliceItems = 8000;
constexpr int kPictureWidth = 16;

const QColor kRowColour(245, 245, 245);
const QColor kBackground(255, 255, 255);
const QColor kTextColour(0, 0, 0);
const QColor kWarningColour(176, 0, 0);


QFont ReportFont(const QFont& base, bool bold) {
    QFont font = base;
    font.setPixelSize(kReportFontHeight);
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    return font;
}

}  // namespace

CMeetingReportCtrl::CMeetingReportCtrl(CalendarHost* host, QWidget* parent)
    : CDrawnView(parent), host_(host) {
    SetCalendarBorder(this);
    setLineWidth(1);
    // Like any list, it scrolls by whole rows: the bar's value is the top row.
    verticalScrollBar()->setSingleStep(1);
    buildTimer_.setInterval(0);
    connect(&buildTimer_, &QTimer::timeout, this, &CMeetingReportCtrl::buildSlice);
}

void CMeetingReportCtrl::SetUp() {
    icons_ = LoadImageList(bmp::kMeetingIcons, kMeetingIconWidth);
    pictures_ = LoadImageList(bmp::kReportItemPictures, kPictureWidth);
    columnWidth_ = host_ ? CalendarWidth(host_->layoutSize().width()) : viewport()->width();
    updateScrollRange();
}

void CMeetingReportCtrl::ShowMeeting(const std::string& id) {
    // Shown again (after a change or a refresh), the report keeps its place.
    const int keepTop = id == shownId_ ? topIndex() : 0;
    shownId_ = id;
    CountRebuild();
    // Each list's file is read when its rows are due and its entries decoded
    // as rows are built: a big meeting shows its first screen having read one
    // file and decoded only what that screen shows.
    ReportSources sources;
    if (host_) {
        record_ = host_->meetings().Lookup(id);
        CalendarHost* host = host_;
        sources = {[host, id] { return host->meetings().OpenAttendees(id); },
                   [host, id] { return host->meetings().OpenAgenda(id); },
                   [host, id] { return host->meetings().OpenMinutes(id); },
                   [host, id] { return host->meetings().OpenTodos(id); }};
    } else {
        record_ = MeetingRecord{};
    }
    rows_.clear();  // a big meeting's rows go with it
    builder_ = std::make_unique<ReportRowBuilder>(record_, std::move(sources),
                                                  ReportFormatters{ShortDateUtf8, ShortTimeUtf8});
    if (buildRows(kFirstItems)) {
        buildTimer_.stop();
    } else {
        buildTimer_.start();
    }
    updateScrollRange();
    verticalScrollBar()->setValue(keepTop);
    viewport()->update();
    AnnounceItemsChanged(this);
}

const ReportRowList& CMeetingReportCtrl::rows() const {
    buildTo(static_cast<std::size_t>(-1));
    return rows_;
}

void CMeetingReportCtrl::buildTo(std::size_t index) const {
    while (builder_ && rows_.size() <= index) buildStep();
}

void CMeetingReportCtrl::buildStep() const { buildRows(kSliceItems); }

bool CMeetingReportCtrl::buildRows(std::size_t items) const {
    const bool done = builder_->Build(staging_, items);
    rows_.append(staging_);
    if (!done) return false;
    // The lists the rows were made from, and the room kept for more, go.
    builder_.reset();
    std::vector<ReportRow>().swap(staging_);
    rows_.shrink_to_fit();
    return true;
}

void CMeetingReportCtrl::buildSlice() {
    if (builder_) buildStep();
    if (!builder_) buildTimer_.stop();
    updateScrollRange();
    AnnounceItemsChanged(this);
}

ReportBox CMeetingReportCtrl::rowBounds(int index) const {
    return ReportRowBounds(index, columnWidth_, topIndex());
}

void CMeetingReportCtrl::updateScrollRange() {
    const int height = viewport()->height();
    // While rows are being built, every item left gives at least one more.
    const std::size_t rows = rows_.size() + (builder_ ? builder_->itemsLeft() : 0);
    verticalScrollBar()->setPageStep(ReportRowsPerPage(height));
    verticalScrollBar()->setRange(0, ReportMaxTopIndex(static_cast<int>(rows), height));
}

void CMeetingReportCtrl::resizeEvent(QResizeEvent* event) {
    CDrawnView::resizeEvent(event);
    updateScrollRange();
}

void CMeetingReportCtrl::scrollContentsBy(int dx, int dy) {
    CDrawnView::scrollContentsBy(dx, dy);
    AnnounceItemFocus(this, accessibleCurrentItem());
}

bool CMeetingReportCtrl::navigationKey(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Home: verticalScrollBar()->setValue(0); return true;
    case Qt::Key_End:
        buildTo(static_cast<std::size_t>(-1));
        updateScrollRange();
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
        return true;
    default: return false;
    }
}

void CMeetingReportCtrl::paintEvent(QPaintEvent*) {
    QPainter p(viewport());
    p.fillRect(viewport()->rect(), kBackground);
    // Top to bottom: the title row's icon reaches into the row below, whose
    // fill then covers it.
    const int first = topIndex();
    buildTo(static_cast<std::size_t>(first + viewport()->height() / kReportRowHeight + 1));
    const int last = std::min(rowCount() - 1, first + viewport()->height() / kReportRowHeight + 1);
    for (int i = first; i <= last; ++i) paintRow(p, i);
    paintFocusMarker(p, accessibleCurrentItem(), QMargins(1, 1, 3, 3));
}

void CMeetingReportCtrl::paintRow(QPainter& p, int index) {
    const ReportRowPaint paint = LayoutReportRow(rowBounds(index), index, rows_[static_cast<std::size_t>(index)]);
    p.fillRect(paint.fill.rect(), kRowColour);
    if (paint.icon) icons_.draw(p, record_.iconIndex, paint.iconAt);
    for (const ReportPicturePart& picture : paint.pictures) pictures_.draw(p, picture.index, picture.at);

    const QFont normal = ReportFont(font(), false);
    const QFont bold = ReportFont(font(), true);
    p.setPen(paint.warning ? kWarningColour : kTextColour);
    for (const ReportTextPart& part : paint.texts) {
        if (part.text.empty()) continue;
        p.setFont(part.bold ? bold : normal);
        const int align = (part.centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter | Qt::TextSingleLine;
        p.drawText(part.box.rect(), align, DisplayText(part.text));
    }
}

}  // namespace krx
