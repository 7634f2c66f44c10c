#pragma once
// A one-page stand-in for the meeting sheet: the details of a meeting
// (reference, title, date, venue, presided by, notes) edited in one form.
// The five-page sheet replaces it; until then Add and Modify stay usable.
#include <QDateTime>
#include <QDialog>
#include <functional>

#include "storage/meetingstore.h"

class QDateTimeEdit;
class QLineEdit;
class QPlainTextEdit;

namespace krx {

class CInterimMeetingSheet : public QDialog {
    Q_OBJECT
public:
    // `wizard`: the buttons read Finish / Cancel, otherwise OK / Cancel.
    using FailureReporter = std::function<void(const StoreStatus&)>;
    CInterimMeetingSheet(MeetingStore& store, FailureReporter reportFailure, const MeetingId& id, bool wizard,
                         const QString& caption, QWidget* parent = nullptr);

    const MeetingId& meetingId() const { return record_.id; }
    bool isWizard() const { return wizard_; }
    QLineEdit* titleEdit() const { return title_; }
    QLineEdit* venueEdit() const { return venue_; }
    QDateTimeEdit* dateEdit() const { return date_; }

    // Writes the form back; false (and the failure shown) when it could not be saved.
    bool Commit();

    void accept() override;

private:
    MeetingStore& store_;
    FailureReporter reportFailure_;
    MeetingRecord record_;
    bool wizard_;
    QLineEdit* reference_;
    QLineEdit* title_;
    QDateTimeEdit* date_;
    QDateTime shownDate_;  // what the date edit held when the sheet opened
    QLineEdit* venue_;
    QLineEdit* presidedBy_;
    QPlainTextEdit* notes_;
};

}  // namespace krx
