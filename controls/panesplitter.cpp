#include "controls/panesplitter.h"

#include <algorithm>

#include <QMouseEvent>
#include <QSplitterHandle>

namespace krx {

int SplitterBarAt(int x, int clientWidth, int firstPercent) {
    return x < clientWidth * firstPercent / 100 + 10 ? 1 : 2;
}

int SplitterPercentAt(int x, int clientWidth) {
    if (clientWidth <= 0) return 0;
    return x * 100 / clientWidth;
}

std::array<int, 3> SplitterColumnWidths(int clientWidth, int firstPercent, int secondPercent) {
    // Percentages from the settings may be anything; never hand out a
    // negative width.
    const int cx = std::max(clientWidth, 0);
    const int c0 = std::clamp(firstPercent * cx / 100, 0, cx);
    const int c1 = std::clamp((secondPercent - firstPercent) * cx / 100, 0, cx - c0);
    return {c0, c1, cx - c0 - c1};
}

namespace {

// Reports presses and releases on a bar to the splitter in its own coordinates.
class PaneHandle : public QSplitterHandle {
public:
    PaneHandle(Qt::Orientation o, CPaneSplitterWnd* parent) : QSplitterHandle(o, parent), owner_(parent) {}

protected:
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton)
            owner_->BarPressed(mapTo(owner_, e->position().toPoint()).x());
        QSplitterHandle::mousePressEvent(e);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton)
            owner_->BarReleased(mapTo(owner_, e->position().toPoint()).x());
        QSplitterHandle::mouseReleaseEvent(e);
    }

private:
    CPaneSplitterWnd* owner_;
};

}  // namespace

CPaneSplitterWnd::CPaneSplitterWnd(QWidget* parent) : QSplitter(Qt::Horizontal, parent) {
    setChildrenCollapsible(false);
}

void CPaneSplitterWnd::SetPercentTargets(int* firstPercent, int* secondPercent) {
    first_ = firstPercent;
    second_ = secondPercent;
}

void CPaneSplitterWnd::BarPressed(int x) {
    pressed_ = true;
    bar_ = SplitterBarAt(x, width(), first_ ? *first_ : 15);
}

void CPaneSplitterWnd::BarReleased(int x) {
    if (!pressed_) return;
    pressed_ = false;
    // A release outside the window must not store a percentage beyond it.
    const int p = std::clamp(SplitterPercentAt(x, width()), 0, 100);
    int* target = bar_ == 1 ? first_ : second_;
    if (target) *target = p;
}

QSplitterHandle* CPaneSplitterWnd::createHandle() { return new PaneHandle(orientation(), this); }

}  // namespace krx
