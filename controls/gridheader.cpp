/*
 * Paints the column headers of the month and week grids over a background strip. The base class
 * draws the strip, lets the subclass prepare the painter in beginPaint(), then calls paintColumn()
 * for each section with its left and right edges. Column labels live in a small item model; the
 * week header draws its text from there, while the month header draws pictures by column number.
 * SetUpImages() loads the pictures and is not called by the constructors.
 */
#include "controls/gridheader.h"

#include <QMouseEvent>
#include <algorithm>
#include <QFont>
#include <QPainter>
#include <QStandardItemModel>

#include "res/bitmapids.h"

namespace krx {

CGridHeaderBase::CGridHeaderBase(int backgroundId, int columns, QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent),
      model_(new QStandardItemModel(0, columns, this)),
      background_(LoadBitmap(backgroundId)) {
    // QHeaderView takes its section count from a model, so one with no rows and only columns is
    // enough.
    setModel(model_);
    setSectionResizeMode(QHeaderView::Fixed);
    setMinimumSectionSize(1);  // the week's clock column is only 15 pixels
    setSectionsClickable(false);
    setSectionsMovable(false);
    setHighlightSections(false);
    setFixedHeight(20);
}

HeaderStripPieces HeaderStripLayout(int headerWidth, int stripWidth) {
    HeaderStripPieces pieces;
    if (headerWidth <= 0 || stripWidth <= 0) return pieces;
    const int asIs = std::min(headerWidth, stripWidth);
    pieces.asIs = {0, asIs, 0, asIs};
    // A header of 700 over a strip of 500 draws 500 pixels as they are, then stretches strip
    // column 499 over the remaining 200. A header of 400 uses the strip's first 400 and leaves
    // this piece unset.
    if (headerWidth > stripWidth) pieces.stretched = {stripWidth, headerWidth - stripWidth, stripWidth - 1, 1};
    return pieces;
}

void CGridHeaderBase::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    // The strip's top pixel row is left out; no vertical stretching. Its
    // shading runs from top to bottom only, so a wide header repeats its
    // last column to reach Saturday.
    painter.fillRect(viewport()->rect(), background_.isNull() ? QColor(160, 170, 110) : QColor(Qt::transparent));
    if (!background_.isNull()) {
        const qreal ratio = background_.devicePixelRatio();
        const int height = viewport()->height();
        const HeaderStripPieces pieces = HeaderStripLayout(viewport()->width(), qRound(background_.width() / ratio));
        for (const HeaderStripPiece& p : {pieces.asIs, pieces.stretched}) {
            if (p.targetWidth <= 0) continue;
            // The source is in the bitmap's device pixels and the target in logical ones. At a
            // ratio of 2, a bitmap 1000 pixels wide counts as 500, and the skipped top row is 2
            // device pixels.
            const QRectF source(p.sourceLeft * ratio, 1 * ratio, p.sourceWidth * ratio, height * ratio);
            painter.drawPixmap(QRectF(p.targetLeft, 0, p.targetWidth, height), background_, source);
        }
    }
    beginPaint(painter);
    for (int i = 0; i < count(); ++i) {
        const int left = sectionViewportPosition(i);
        paintColumn(painter, i, left, left + sectionSize(i));
    }
}

// The header never sees the pointer move while the button is held, so no
// divider or column can be dragged; the grid alone sets the widths.
void CGridHeaderBase::mousePressEvent(QMouseEvent* event) {
    pressed_ = true;
    QHeaderView::mousePressEvent(event);
}

void CGridHeaderBase::mouseMoveEvent(QMouseEvent* event) {
    // Moves without a button still reach the base class.
    if (!pressed_) QHeaderView::mouseMoveEvent(event);
}

void CGridHeaderBase::mouseReleaseEvent(QMouseEvent* event) {
    pressed_ = false;
    QHeaderView::mouseReleaseEvent(event);
}

CMonthHeaderCtrl::CMonthHeaderCtrl(QWidget* parent) : CGridHeaderBase(bmp::kMonthHeader, 7, parent) {
    model_->setHorizontalHeaderLabels({"S", "M", "T", "W", "T", "F", "S"});
}

void CMonthHeaderCtrl::SetUpImages() { loadImages(bmp::kMonthHeaderLetters, 16); }

void CMonthHeaderCtrl::paintColumn(QPainter& painter, int column, int left, int right) const {
    images().draw(painter, column, QPoint(HeaderPictureX(left, right, 8), -1));
}

CWeekHeaderCtrl::CWeekHeaderCtrl(QWidget* parent) : CGridHeaderBase(bmp::kWeekHeader, 8, parent) {
    model_->setHorizontalHeaderLabels({" ", "S", "M", "T", "W", "T", "F", "S"});
}

void CWeekHeaderCtrl::SetUpImages() { loadImages(bmp::kWeekHeaderLetters, 14); }

void CWeekHeaderCtrl::SetDayNumbers(const OleDateTime& date) {
    if (!date.isValid() || !date.parts()) return;
    // Days of the week count from 1 for Sunday, so a Wednesday, 4, goes back 3 days.
    const OleDateTime sunday = date.addDays(-(date.dayOfWeek() - 1));
    // Column 0 is the clock column and keeps its blank label; the days fill columns 1 to 7.
    for (int i = 1; i <= 7; ++i) {
        const int day = sunday.addDays(i - 1).day();
        // A day that comes back as 0 or less leaves its column without a number.
        model_->setHeaderData(i, Qt::Horizontal, day > 0 ? QString::number(day) : QString());
    }
    viewport()->update();
}

QString CWeekHeaderCtrl::itemText(int column) const {
    return model_->headerData(column, Qt::Horizontal).toString();
}

void CWeekHeaderCtrl::beginPaint(QPainter& painter) const {
    QFont normal = font();
    normal.setWeight(QFont::Normal);
    painter.setFont(normal);
    painter.setPen(palette().color(QPalette::WindowText));
}

void CWeekHeaderCtrl::paintColumn(QPainter& painter, int column, int left, int right) const {
    const int cx = left + (right - left) / 2;
    // The letter goes left of the column's middle and the number right of it. For a column from
    // 100 to 200 the middle is 150, the picture starts at 134 and the text runs from 152 to 198.
    images().draw(painter, column, QPoint(column == 0 ? cx : cx - 16, -1));
    const QRect text(QPoint(cx + 2, 0), QPoint(right - 2, height() - 1));
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, itemText(column));
}

}  // namespace krx
