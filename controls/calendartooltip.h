#pragma once
// The calendar's tooltip: one tool per grid window, whose text the grid sets
// as the mouse moves over it. An empty text shows no tip; with a maximum
// width set, longer texts wrap.
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

class QFontMetrics;
class QWidget;

namespace krx {

// Breaks `text` into lines no wider than `maxWidth` pixels (words kept whole
// where they fit; 0 or less: no wrapping).
QString WrapTipText(const QString& text, const QFontMetrics& metrics, int maxWidth);

class CCalendarToolTipCtrl : public QObject {
    Q_OBJECT
public:
    explicit CCalendarToolTipCtrl(QObject* parent = nullptr);

    void AddWindowTool(QWidget* tool, const QString& text);
    // Replaces the tool's text; an open tip of that tool follows at once.
    void UpdateTipText(QWidget* tool, const QString& text);
    void SetMaxTipWidth(int pixels) { maxWidth_ = pixels; }

    QString tipText(QWidget* tool) const { return texts_.value(tool); }
    // The text as it is shown (wrapped), empty for no tip.
    QString shownText(QWidget* tool) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QHash<QWidget*, QString> texts_;
    int maxWidth_ = 0;
};

}  // namespace krx
