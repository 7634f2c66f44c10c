#pragma once
// The attendee and minutes lists: one stored text per row, in the user's order.
#include <string>
#include <vector>

#include "controls/imagelist.h"
#include "editor/itemlistview.h"

class QLineEdit;

namespace krx {

class CTextListCtrl : public CItemListView {
    Q_OBJECT
public:
    // `bitmapId`/`cellWidth`: the row picture; `indent`: where the text starts.
    CTextListCtrl(int bitmapId, int cellWidth, int indent, QWidget* parent = nullptr);

    int rowCount() const override { return static_cast<int>(texts_.size()); }
    QString accessibleItemName(int index) const override;
    const std::vector<std::string>& texts() const { return texts_; }
    void setTexts(std::vector<std::string> texts);
    void append(std::string text);
    void replace(int row, std::string text);
    void remove(int row);
    // Moves the current row by `step` (-1 up, +1 down); false at an end.
    bool move(int step);

protected:
    void paintRow(QPainter& painter, const QRect& rect, int row, bool current) override;
    int indent() const { return indent_; }

private:
    ImageList images_;
    int indent_;
    std::vector<std::string> texts_;
};

// Attendees: names, edited in place.
class CAttendeeListCtrl : public CTextListCtrl {
    Q_OBJECT
public:
    explicit CAttendeeListCtrl(QWidget* parent = nullptr);
    QString accessibleName() const override { return QStringLiteral("Attendees"); }

    // Starts editing the name of `row` in place.
    void EditRow(int row);
    QLineEdit* editor() const { return editor_; }
    // Ends the edit in place: `keep` false cancels it.
    void EndEdit(bool keep);

signals:
    // An edit in place ended with `text` (not emitted when it was cancelled).
    void editFinished(int row, const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* editor_ = nullptr;
    int editRow_ = -1;
};

class CMinutesListCtrl : public CTextListCtrl {
    Q_OBJECT
public:
    explicit CMinutesListCtrl(QWidget* parent = nullptr);
    QString accessibleName() const override { return QStringLiteral("Minutes"); }
};

// True when a name edited in place may replace the old one: anything but
// an empty or blank-only text.
bool AcceptsEditedName(const QString& text);

}  // namespace krx
