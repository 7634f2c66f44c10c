#pragma once
// The main toolbar: owns the month picker and cuts its button pictures from
// one strip whose background colour is transparent.
#include <QColor>
#include <QIcon>
#include <QToolBar>
#include <QVector>

#include "controls/imagelist.h"

namespace krx {

class CMonthPicker;

class CMainToolBar : public QToolBar {
    Q_OBJECT
public:
    explicit CMainToolBar(QWidget* parent = nullptr);

    CMonthPicker* picker() const { return picker_; }

    // Cuts `normalBitmap` and `hotBitmap` into buttons `buttonWidth` pixels
    // wide with the given transparent colours. False when a bitmap is missing.
    bool SetImageLists(int buttonWidth, int normalBitmap, QColor normalTransparent, int hotBitmap,
                       QColor hotTransparent);
    // The icon of button picture `index` (null when there is none).
    QIcon buttonIcon(int index) const;
    int imageCount() const { return normal_.count(); }

private:
    CMonthPicker* picker_;
    ImageList normal_;
    ImageList hot_;
};

}  // namespace krx
