#pragma once
// What the two side panes share: a plain 1-pixel box, white rows, a vertical
// scroll bar when needed, and the keyboard only through Tab or F6 (a click
// takes no focus).
#include <QAbstractScrollArea>
#include <QPalette>

namespace krx {

inline void SetUpSidePane(QAbstractScrollArea* pane) {
    pane->setFrameStyle(QFrame::Box | QFrame::Plain);
    pane->setLineWidth(1);
    pane->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    pane->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    pane->setFocusPolicy(Qt::TabFocus);
    QWidget* rows = pane->viewport();
    QPalette pal = rows->palette();
    pal.setColor(QPalette::Base, Qt::white);
    rows->setPalette(pal);
    rows->setBackgroundRole(QPalette::Base);
    rows->setAutoFillBackground(true);
}

}  // namespace krx
