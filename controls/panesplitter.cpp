#include "controls/panesplitter.h"

#include <algorithm>

#include <QMouseEvent>
#include <QPainter>
#include <QSplitterHandle>

namespace krx {

int SplitterPercentAt(int x, int clientWidth) {
    if (clientWidth <= 0) return 0;
    return x * 100 / clientWidth;
}

std::array<int, 3> SplitterColumnWidths(int clientWidth, int firstPercent, int secondPercent) {
    // Percentages from the settings may be anything; never hand out a
    // negative width.
    const int cx = std::max(clientWidth, 0);
    // Bounded first, so that no product can overflow.
    const int first = std::clamp(firstPercent, 0, 100);
    const int second = std::clamp(secondPercent, 0, 100);
    const int c0 = std::clamp(static_cast<int>(static_cast<long long>(first) * cx / 100), 0, cx);
    const int c1 = std::clamp(static_cast<int>(static_cast<long long>(second - first) * cx / 100), 0, cx - c0);
    return {c0, c1, cx - c0 - c1};
}

int SplitterBarPosition(const QList<int>& sizes, int bar) {
    int x = 0;
    for (int i = 0; i < bar && i < sizes.size(); ++i) x += sizes[i];
    return x;
}

QList<QRect> SplitterGripDots(QSize barSize) {
    constexpr int kDot = 2, kPitch = 5, kDots = 7;
    QList<QRect> dots;
    if (barSize.width() < kDot || barSize.height() < kDots * kPitch) return dots;
    const int x = (barSize.width() - kDot) / 2;
    const int top = (barSize.height() - (kDots - 1) * kPitch - kDot) / 2;
    for (int i = 0; i < kDots; ++i) dots.append(QRect(x, top + i * kPitch, kDot, kDot));
    return dots;
}

namespace {

// Reports presses and releases on a bar to the splitter in its own coordinates.
class PaneHandle : public QSplitterHandle {
public:
    PaneHandle(Qt::Orientation o, CPaneSplitterWnd* parent) : QSplitterHandle(o, parent), owner_(parent) {}

protected:
    // A column of dots in the middle of the bar says that it can be dragged.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Window));
        for (const QRect& dot : SplitterGripDots(size())) {
            p.fillRect(dot.translated(1, 1), QColor(255, 255, 255));
            p.fillRect(dot, QColor(kSplitterGrip));
        }
    }
    // The bar is known by the handle itself, never guessed from the pointer.
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton) owner_->BarPressed(owner_->indexOf(this));
        QSplitterHandle::mousePressEvent(e);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        // The splitter places the bar first (it stops at the panes' minimum
        // widths); the percentage is taken from where it stands then.
        QSplitterHandle::mouseReleaseEvent(e);
        if (e->button() == Qt::LeftButton) owner_->BarReleased();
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

void CPaneSplitterWnd::BarPressed(int bar) {
    if (bar != 1 && bar != 2) return;
    pressed_ = true;
    bar_ = bar;
    pressedAt_ = SplitterBarPosition(sizes(), bar_);
}

void CPaneSplitterWnd::BarReleased() {
    if (!pressed_) return;
    pressed_ = false;
    const int x = SplitterBarPosition(sizes(), bar_);
    // A click without a move keeps the stored percentage (recomputing it
    // from the truncated width could take one off at every click).
    if (x == pressedAt_) return;
    int p = std::clamp(SplitterPercentAt(x, width()), 0, 100);
    // The bars cannot cross, but on a wide window both can truncate to one
    // percentage; the pair must stay ordered to be taken at the next start.
    if (bar_ == 1 && second_) p = std::min(p, *second_ - 1);
    if (bar_ == 2 && first_) p = std::max(p, *first_ + 1);
    int* target = bar_ == 1 ? first_ : second_;
    if (!target || *target == std::clamp(p, 0, 100)) return;
    *target = std::clamp(p, 0, 100);
    emit percentsChanged();
}

QSplitterHandle* CPaneSplitterWnd::createHandle() { return new PaneHandle(orientation(), this); }

}  // namespace krx
