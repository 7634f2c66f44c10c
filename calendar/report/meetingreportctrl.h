#pragma once
// The report mode: one meeting as a read-only report of 35-pixel rows, its
// title and details, its notes and its four item lists. The rows come from
// the plain report builder; this control only reads the meeting and draws.
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "calendar/shared/modeview.h"
#include "controls/drawnview.h"
#include "document/reportrowlist.h"
#include "document/reportrows.h"
#include "calendar/report/reportlayout.h"
#include "controls/imagelist.h"
#include "storage/meeting.h"

namespace krx {

class CalendarHost;

class CMeetingReportCtrl : public CDrawnView, public CModeView {
    Q_OBJECT
public:
    explicit CMeetingReportCtrl(CalendarHost* host, QWidget* parent = nullptr);

    // Called once by the calendar page: pictures and the column width, which
    // stays as it is from then on.
    void SetUp() override;
    QWidget* widget() override { return this; }
    void Show(const OleDateTime&, const std::string& meetingId) override { ShowMeeting(meetingId); }
    bool Shows(const StoreNotice& notice) const override { return NoticeTouchesMeeting(notice, shownId_); }
    // The frame's Modify and Delete act on the meeting shown.
    std::string selectedMeetingId() const override { return shownId_; }

    // Reads the meeting and its four item files and rebuilds the rows. An id
    // that is not in the store shows a blank meeting.
    void ShowMeeting(const std::string& id);

    const std::string& shownMeetingId() const { return shownId_; }
    const MeetingRecord& shownRecord() const { return record_; }
    // Every row of the meeting (finishing the rows still being built).
    const ReportRowList& rows() const;
    // The rows built so far: a meeting with many items shows its first rows
    // at once and builds the rest between events.
    int rowCount() const { return static_cast<int>(rows_.size()); }
    // Rows still to be built, or the scroll range still to catch up with them.
    bool building() const { return builder_ != nullptr || buildTimer_.isActive(); }
    int columnWidth() const { return columnWidth_; }
    int topIndex() const { return scrollValue(); }
    // Bounds of row `index` in viewport coordinates at the current scroll.
    ReportBox rowBounds(int index) const;

    // AccessibleItems: one item per row; the keyboard reads from the top row.
    QString accessibleName() const override;
    int accessibleItemCount() const override { return rowCount(); }
    QString accessibleItemName(int index) const override;
    QAccessible::Role accessibleItemRole(int) const override { return QAccessible::StaticText; }
    int accessibleCurrentItem() const override { return rows_.empty() ? -1 : topIndex(); }

protected:
    QRect itemRect(int index) const override;
    // Home and End; nothing here can be selected or changed.
    bool navigationKey(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void paintRow(QPainter& p, int index);
    void updateScrollRange();
    // Builds rows until row `index` exists or the last one is built.
    void buildTo(std::size_t index) const;
    void buildStep() const;
    // One step of the builder, its rows moved into the list; true (and the
    // builder gone) once every row is there.
    bool buildRows(std::size_t items) const;
    void buildSlice();

    CalendarHost* host_;
    std::string shownId_;
    MeetingRecord record_;
    // Held compactly: a big meeting has hundreds of thousands of rows.
    mutable ReportRowList rows_;
    mutable std::unique_ptr<ReportRowBuilder> builder_;  // while rows remain to be built
    mutable std::vector<ReportRow> staging_;             // a step's rows, on their way into rows_
    QTimer buildTimer_;
    int columnWidth_ = 0;
    ImageList icons_;
    ImageList pictures_;
};

}  // namespace krx
