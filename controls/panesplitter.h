#pragma once
// The main frame's three-column splitter. It records where a bar the user
// dropped stands as a percentage of its width; the frame lays the columns out from the
// two percentages on every resize.
#include <QColor>
#include <QRect>
#include <QSplitter>
#include <array>
#include <functional>

namespace krx {

// The percentage for a bar at x: x * 100 / cw, truncated toward zero.
int SplitterPercentAt(int x, int clientWidth);
// Column widths for a client width: first * cx / 100, (second - first) * cx / 100, the rest.
// Percentages outside 0..100 count as their nearest end.
std::array<int, 3> SplitterColumnWidths(int clientWidth, int firstPercent, int secondPercent);
// Where bar `bar` (1 or 2) stands given the column widths: the sum of the
// widths to its left (the bars themselves left out, as the percentages do).
int SplitterBarPosition(const QList<int>& sizes, int bar);

// The grip painted on a bar of `barSize`: a column of small dots centred
// on it (none when the bar is too small to hold them).
QList<QRect> SplitterGripDots(QSize barSize);
inline constexpr QRgb kSplitterGrip = qRgb(110, 110, 110);

class CPaneSplitterWnd : public QSplitter {
    Q_OBJECT
public:
    explicit CPaneSplitterWnd(QWidget* parent = nullptr);

    // Where the percentages live (the main frame's members).
    void SetPercentTargets(int* firstPercent, int* secondPercent);

    // Press / release of bar 1 (navigation | calendar) or 2 (calendar |
    // Quick View). The release stores the percentage of where the bar ended
    // up, which is not where the mouse is when the bar met a pane's minimum
    // width; a bar that did not move keeps its percentage.
    void BarPressed(int bar);
    void BarReleased();
    bool pressed() const { return pressed_; }
    int bar() const { return bar_; }

signals:
    // A release stored a new percentage.
    void percentsChanged();

protected:
    QSplitterHandle* createHandle() override;

private:
    int* first_ = nullptr;
    int* second_ = nullptr;
    bool pressed_ = false;
    int bar_ = 1;
    int pressedAt_ = 0;
};

}  // namespace krx
