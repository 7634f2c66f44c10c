#pragma once
// Agenda mode: the meetings of one month, one 45-pixel row each, drawn by the
// control itself from its rows' records.
#include <QFont>
#include <QPixmap>
#include <string>
#include <vector>

#include "calendar/agenda/meetinglistlogic.h"
#include "calendar/shared/modeview.h"
#include "controls/drawnview.h"
#include "controls/imagelist.h"
#include "document/datetext.h"

namespace krx {

class CalendarHost;

class CMeetingListCtrl : public CDrawnView, public CModeView {
    Q_OBJECT
public:
    explicit CMeetingListCtrl(CalendarHost* host, QWidget* parent = nullptr);

    // Called once by the calendar page: icons, column width.
    void SetUp() override;
    QWidget* widget() override { return this; }
    void Show(const OleDateTime& date, const std::string&) override { FillMonthList(date); }
    bool Shows(const StoreNotice& notice) const override { return NoticeTouchesMonth(notice, shownMonth_); }
    // Rebuilds the rows from the store's meetings of the month of `date`.
    // The selection mark is cleared; the context row is kept.
    void FillMonthList(const OleDateTime& date);

    const std::vector<MeetingListItem>& rows() const { return rows_; }
    int rowCount() const { return static_cast<int>(rows_.size()); }

    // The selected row (-1 when none): the frame's Modify, Delete, View and
    // Add to Quick View act on it.
    int selectionMark() const { return selectionMark_; }
    bool hasSelectionMark() const { return selectionMark_ >= 0 && selectionMark_ < rowCount(); }
    std::string selectedMeetingId() const override;
    void setSelectionMark(int row);

    // The row last right-clicked or double-clicked (-1 before that).
    int contextRow() const { return contextRow_; }
    int columnWidth() const { return columnWidth_; }

    // Carries out a context-menu command on the context row (Add needs none).
    void RunCommand(int command);

    // AccessibleItems: one item per row.
    QString accessibleName() const override;
    QString accessibleDescription() const override {
        return QStringLiteral("Up and Down choose a meeting; Enter opens its report, Delete deletes it");
    }
    int accessibleItemCount() const override { return rowCount(); }
    QString accessibleItemName(int index) const override;
    int accessibleCurrentItem() const override { return hasSelectionMark() ? selectionMark_ : -1; }

signals:
    void selectionMarkChanged(int row);

protected:
    QRect itemRect(int index) const override;
    // Enter, Delete, Insert and the menu key on the selected row (meetinglistaccess.cpp).
    bool itemKey(QKeyEvent* event) override;
    bool navigationKey(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    int rowAt(int y) const;
    void updateScrollRange();
    void ensureVisible(int row);
    void paintRow(QPainter& p, int index);
    void paintEmptyMonth(QPainter& p);
    const MeetingListItem* contextItem() const;

    CalendarHost* host_;
    QPixmap emptyPicture_;
    ImageList icons_;
    std::vector<MeetingListItem> rows_;
    OleDateTime shownMonth_;
    DateTextCache texts_;
    struct RowFonts {
        bool made = false;
        QFont base, title, venue;  // title and venue made from base
    } rowFonts_;
    int selectionMark_ = -1;
    int contextRow_ = -1;
    int columnWidth_ = 0;
};

}  // namespace krx
