#pragma once
// The date picker in the main toolbar: a date-time edit with a drop-down
// calendar that reports only the user's own changes.
#include <functional>

#include "controls/wallclockedit.h"
#include "storage/oledate.h"

namespace krx {

class CMonthPicker : public CWallClockEdit {
    Q_OBJECT
public:
    static constexpr int kWidth = 140;

    explicit CMonthPicker(QWidget* parent = nullptr);

    OleDateTime value() const;
    // Sets the date without reporting it as a user change.
    void setValue(const OleDateTime& date);
    // Qt's date-time format ("MMMM dd, yyyy", "MMMM,  yyyy"); "tt" becomes "AP".
    void SetFormat(const QString& format);

    // Called when the user changes the date, and when they choose the date
    // it already holds again in the drop-down calendar (to see it again).
    std::function<void()> onUserChange;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void choseInCalendar(const QDate& date);

    bool programmatic_ = false;
    // The user changed the date since the drop-down calendar last opened.
    bool changedSinceOpened_ = false;
};

}  // namespace krx
