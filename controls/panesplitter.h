#pragma once
// The main frame's three-column splitter. It records where the user drops a
// bar as a percentage of its width; the frame lays the columns out from the
// two percentages on every resize.
#include <QSplitter>
#include <array>
#include <functional>

namespace krx {

// Which bar a press at x belongs to: 1 (navigation | calendar) when
// x < cw * first / 100 + 10, else 2.
int SplitterBarAt(int x, int clientWidth, int firstPercent);
// The percentage for a drop at x: x * 100 / cw, truncated toward zero.
int SplitterPercentAt(int x, int clientWidth);
// Column widths for a client width: first * cx / 100, (second - first) * cx / 100, the rest.
std::array<int, 3> SplitterColumnWidths(int clientWidth, int firstPercent, int secondPercent);

class CPaneSplitterWnd : public QSplitter {
    Q_OBJECT
public:
    explicit CPaneSplitterWnd(QWidget* parent = nullptr);

    // Where the percentages live (the main frame's members).
    void SetPercentTargets(int* firstPercent, int* secondPercent);

    // Press / release of a bar at x in the splitter's coordinates.
    void BarPressed(int x);
    void BarReleased(int x);
    bool pressed() const { return pressed_; }
    int bar() const { return bar_; }

protected:
    QSplitterHandle* createHandle() override;

private:
    int* first_ = nullptr;
    int* second_ = nullptr;
    bool pressed_ = false;
    int bar_ = 1;
};

}  // namespace krx
