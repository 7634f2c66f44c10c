#pragma once
// The column headers of the month and week grids: an olive strip with a
// picture per column, drawn entirely by the header. The grids set the column
// widths; a press never resizes or moves a column.
#include <QHeaderView>
#include <QPixmap>

#include "controls/imagelist.h"
#include "storage/oledate.h"

class QStandardItemModel;

namespace krx {

// The geometry both headers share: the strip is copied from its second pixel
// row; a column's picture is centred on it, one pixel above the top.
inline int HeaderPictureX(int left, int right, int pictureOffset) { return left + (right - left) / 2 - pictureOffset; }

// The strip is narrower than a wide grid: its columns go from the left edge
// as they are, and its last column is stretched over the rest of the header.
// Both pieces in logical pixels; `stripWidth` 0 gives none.
struct HeaderStripPiece {
    int targetLeft = 0, targetWidth = 0;  // in the header
    int sourceLeft = 0, sourceWidth = 0;  // in the strip
    bool operator==(const HeaderStripPiece&) const = default;
};
struct HeaderStripPieces {
    HeaderStripPiece asIs, stretched;  // stretched.targetWidth is 0 when the strip is wide enough
};
HeaderStripPieces HeaderStripLayout(int headerWidth, int stripWidth);

class CGridHeaderBase : public QHeaderView {
    Q_OBJECT
public:
    // `backgroundId`: the strip; `columns`: how many columns the grid has.
    CGridHeaderBase(int backgroundId, int columns, QWidget* parent = nullptr);

    bool isPressed() const { return pressed_; }
    const ImageList& images() const { return images_; }

protected:
    void loadImages(int bitmapId, int cellWidth) { images_ = LoadImageList(bitmapId, cellWidth); }
    void paintEvent(QPaintEvent* event) override;
    // Sets up the painter once per paint, before the columns are drawn.
    virtual void beginPaint(QPainter&) const {}
    // Draws column `column` within [left, right) over the strip.
    virtual void paintColumn(QPainter& painter, int column, int left, int right) const = 0;

    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

    QStandardItemModel* model_;

private:
    QPixmap background_;
    ImageList images_;
    bool pressed_ = false;
};

// The month grid's header: the letters S M T W T F S.
class CMonthHeaderCtrl : public CGridHeaderBase {
    Q_OBJECT
public:
    explicit CMonthHeaderCtrl(QWidget* parent = nullptr);
    void SetUpImages();

protected:
    void paintColumn(QPainter& painter, int column, int left, int right) const override;
};

// The week grid's header: a clock over the hour column, then each day's
// letter and its day of the month.
class CWeekHeaderCtrl : public CGridHeaderBase {
    Q_OBJECT
public:
    explicit CWeekHeaderCtrl(QWidget* parent = nullptr);
    void SetUpImages();
    // Shows the days of the month of the week (Sunday first) that holds `date`;
    // a date without valid fields leaves the numbers as they are.
    void SetDayNumbers(const OleDateTime& date);
    // The text of header item `column` (one space for the clock column).
    QString itemText(int column) const;

protected:
    void beginPaint(QPainter& painter) const override;
    void paintColumn(QPainter& painter, int column, int left, int right) const override;
};

}  // namespace krx
