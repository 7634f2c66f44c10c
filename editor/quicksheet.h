#pragma once
// Quick add: a meeting from its title, date and time, and venue alone. The
// sheet adds the meeting itself when the user confirms.
#include <QDialog>
#include <QString>
#include <functional>

#include "storage/meetingstore.h"
#include "controls/wallclockedit.h"

class QLineEdit;
class QPushButton;
class QTabWidget;

namespace krx {


// The one page, "Add Meeting".
class CQuickAddPage : public QWidget {
    Q_OBJECT
public:
    explicit CQuickAddPage(QWidget* parent = nullptr);

    // Puts the values into the controls.
    void setValues(const QString& title, const OleDateTime& date, const QString& venue);
    // The values as the controls hold them.
    QString title() const;
    OleDateTime date() const;
    QString venue() const;

    QLineEdit* titleEdit() const { return title_; }
    CWallClockEdit* dateEdit() const { return date_; }
    QLineEdit* venueEdit() const { return venue_; }

private:
    QLineEdit* title_;
    CWallClockEdit* date_;
    QLineEdit* venue_;
};

class CQuickSheet : public QDialog {
    Q_OBJECT
public:
    using FailureReporter = std::function<void(const StoreStatus&)>;

    // The frame and the Quick View pane pass "Quickly Add a Meeting". A write
    // that fails goes to `reportFailure` (a message box when empty).
    CQuickSheet(MeetingStore& store, const QString& caption, FailureReporter reportFailure = {},
                QWidget* parent = nullptr);

    // Shows the sheet modally. On OK the meeting is added and Accepted is
    // returned; Cancel or closing the window return Rejected and store nothing.
    // A failed write is reported and leaves the sheet open with what was typed.
    int run();

    // The meeting as set up, and after OK as stored (date included).
    const MeetingRecord& record() const { return record_; }
    // The date the sheet opens at (before run()).
    void setDate(const OleDateTime& date) { record_.date = date; }
    // The id the store gave the meeting; empty unless run() added it.
    const MeetingId& addedId() const { return addedId_; }

    CQuickAddPage* page() const { return page_; }
    QTabWidget* tabs() const { return tabs_; }
    QPushButton* applyButton() const { return apply_; }

    // OK: adds the meeting; the sheet stays open when it could not be saved.
    void accept() override;

private:
    // Applies the page's values to the record and adds it; false when the
    // store could not write it.
    bool commit();

    MeetingStore& store_;
    FailureReporter reportFailure_;
    MeetingRecord record_;
    MeetingId addedId_;
    bool committed_ = false;  // accept() stored the meeting
    CQuickAddPage* page_;
    QTabWidget* tabs_;
    QPushButton* apply_;
};

// The title that quick add stores for what the user typed.
QString QuickAddTitle(const QString& typed);

}  // namespace krx
