/*
 * Edits one meeting record in a single form and writes it back through the store. The constructor
 * takes a copy of the record and fills the controls from it; accept() calls Commit(), which builds
 * a new record from that copy and the controls. The copy is replaced only after a successful
 * write, so it is the base for telling changed fields from untouched ones.
 */
#include "editor/interimsheet.h"

#include <QDateTimeEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "controls/qtdate.h"
#include "controls/wallclockedit.h"
#include "controls/text.h"

namespace krx {

CInterimMeetingSheet::CInterimMeetingSheet(MeetingStore& store, FailureReporter reportFailure, const MeetingId& id,
                                           bool wizard, const QString& caption, QWidget* parent)
    : QDialog(parent), store_(store), reportFailure_(std::move(reportFailure)), record_(store.Lookup(id)), wizard_(wizard) {
    setWindowTitle(caption.isEmpty() ? QStringLiteral("Meeting Detail") : caption);
    auto* form = new QFormLayout;
    reference_ = new QLineEdit(DisplayText(record_.reference));
    title_ = new QLineEdit(DisplayText(record_.title));
    date_ = new QDateTimeEdit;
    ShowWallClock(date_);
    // A date the edit cannot show (not valid) leaves the edit's default on
    // screen; either way only a change made here is ever written.
    if (const QDateTime shown = ToQDateTime(record_.date); shown.isValid()) date_->setDateTime(shown);
    // Read back from the edit, not taken from the record, so that a default shown for an invalid
    // date does not count as a change in Commit().
    shownDate_ = date_->dateTime();
    date_->setCalendarPopup(true);
    date_->setDisplayFormat(QStringLiteral("dd MMM, yyyy  hh:mm AP"));
    venue_ = new QLineEdit(DisplayText(record_.venue));
    presidedBy_ = new QLineEdit(DisplayText(record_.presidedBy));
    notes_ = new QPlainTextEdit(DisplayText(record_.notes));
    form->addRow(QStringLiteral("Meeting Id"), reference_);
    form->addRow(QStringLiteral("Title"), title_);
    form->addRow(QStringLiteral("Date"), date_);
    form->addRow(QStringLiteral("Venue"), venue_);
    form->addRow(QStringLiteral("Presided By"), presidedBy_);
    form->addRow(QStringLiteral("Notes"), notes_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    if (wizard) buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Finish"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    title_->setFocus();
    resize(420, 360);
}

bool CInterimMeetingSheet::Commit() {
    // Starting from the whole record keeps the fields that the form does not show, the id among
    // them.
    MeetingRecord r = record_;
    r.reference = StoredTextKeeping(reference_->text(), record_.reference);
    r.title = StoredTextKeeping(title_->text(), record_.title);
    // An untouched date keeps its stored value to the bit.
    const QDateTime edited = date_->dateTime();
    if (edited != shownDate_) r.date = FromQDateTime(edited);
    r.venue = StoredTextKeeping(venue_->text(), record_.venue);
    r.presidedBy = StoredTextKeeping(presidedBy_->text(), record_.presidedBy);
    QString notes = notes_->toPlainText();
    // toPlainText() separates lines with LF while the text handed on has CR LF. CR LF is folded
    // first so that no pair gets a second CR.
    notes.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    r.notes = StoredTextKeeping(notes, record_.notes);
    const StoreStatus status = store_.ModifyMeeting(r);
    if (!status) {
        if (reportFailure_) reportFailure_(status);
        return false;
    }
    // A failed write returns before this, so the next attempt still compares with the values last
    // known to be stored.
    record_ = r;
    return true;
}

void CInterimMeetingSheet::accept() {
    if (record_.isBlank()) {
        reject();  // the meeting is gone: nothing to write
        return;
    }
    // When the write fails the dialog stays open with the user's entries.
    if (Commit()) QDialog::accept();
}

}  // namespace krx
