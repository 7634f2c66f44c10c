/*
 * Lets the user edit a meeting's agenda: a dialog takes one entry's text and time, and a page
 * holds the list, a box with the selected entry's text and the buttons. Load() fills the list from
 * the store, the user's edits change that list and set modified_, and Stage() copies it into the
 * change to be saved. After an edit SortAndRefresh() restores the time order first and the text
 * box second. The damaged_ and modified_ flags together decide whether a partly read agenda is
 * staged.
 */
#include "editor/agendapage.h"

#include <QLabel>
#include <algorithm>
#include <QPlainTextEdit>
#include <QPushButton>

#include "controls/dlu.h"
#include "controls/qtdate.h"
#include "controls/text.h"
#include "controls/wallclockedit.h"
#include "editor/agendalist.h"
#include "editor/edittext.h"
#include "editor/infobox.h"
#include "editor/itemlistdraw.h"
#include "editor/itempages.h"
#include "editor/meetingsheet.h"
#include "res/dialogs.h"
#include "res/strings.h"

namespace krx {

// ---- the entry dialog -------------------------------------------------------------

CAgendaDlg::CAgendaDlg(QWidget* parent)
    : QDialog(parent), text_(new QPlainTextEdit(this)), time_(new CWallClockEdit(this)) {
    setWindowTitle(QStringLiteral("Agenda"));
    setFixedSize(DluX(175), DluY(89));
    text_->setGeometry(DluRect(42, 5, 108, 24));
    SetUpMultiLineEdit(text_);
    // The time comes first, as it is what is typed; the day after it, with
    // the same drop-down calendar as the meeting's date, so that an entry's
    // day can be seen and changed.
    time_->setGeometry(DluRect(42, 38, 126, 11));
    time_->setDisplayFormat(QStringLiteral("hh:mm AP  dd MMM, yyyy"));
    time_->SetUpCalendar();
    auto* textLabel = new QLabel(QStringLiteral("&Agenda"), this);
    textLabel->setGeometry(DluRect(5, 7, 36, 8));
    textLabel->setBuddy(text_);
    auto* timeLabel = new QLabel(QStringLiteral("T&ime"), this);
    timeLabel->setGeometry(DluRect(5, 38, 36, 8));
    timeLabel->setBuddy(time_);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setGeometry(DluRect(17, 59, 50, 14));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setGeometry(DluRect(89, 60, 50, 14));
    connect(ok, &QPushButton::clicked, this, &CAgendaDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    setTabOrder(text_, time_);
    setTabOrder(time_, ok);
    setTabOrder(ok, cancel);
    setTime(OleDateTime::Now());
    text_->setFocus();
}

void CAgendaDlg::setText(const QString& text) { text_->setPlainText(text); }
QString CAgendaDlg::text() const { return text_->toPlainText(); }

void CAgendaDlg::setTime(const OleDateTime& time) {
    opened_ = time;
    SetPickerDateTime(time_, ToQDateTime(time), WallClockNow());
    // Read back from the picker rather than taken from the argument, because the picker may hold
    // the value differently. time() compares with this to tell whether the user changed anything.
    shown_ = time_->dateTime();
}

OleDateTime CAgendaDlg::time() const {
    const QDateTime now = time_->dateTime();
    // An untouched picker returns the original value, seconds included: 09:30:45 stays 09:30:45,
    // while a change to 10:00 gives 10:00:00.
    if (now == shown_) return opened_;
    const QTime t = now.time();
    const QDate d = now.date();
    return OleDateTime::FromParts(d.year(), d.month(), d.day(), t.hour(), t.minute(), 0);
}

void CAgendaDlg::setMeetingDay(const OleDateTime& meeting) {
    const auto p = meeting.parts();
    if (p) meetingDay_ = QDate(p->year, p->month, p->day);
    else meetingDay_.reset();
}

void CAgendaDlg::accept() {
    if (text_->toPlainText().isEmpty()) {
        text_->setFocus();
        return;
    }
    // Typed text has to be read before time() is asked below, as time() works from the picker's
    // value.
    if (!time_->ReadTyped()) {
        time_->setFocus();
        return;
    }
    const auto day = time().parts();
    // A time without parts, or a dialog that was given no valid meeting day, skips the question.
    // Just the days are compared, so any hour on the meeting's day passes.
    if (meetingDay_ && day && QDate(day->year, day->month, day->day) != *meetingDay_) {
        const OleDateTime meeting =
            OleDateTime::FromParts(meetingDay_->year(), meetingDay_->month(), meetingDay_->day());
        const QString question = QStringLiteral("This agenda item is on %1, the meeting on %2.\nSave it on %1?")
                                     .arg(ShortDateText(time()), ShortDateText(meeting));
        if (ShowMessageText(question, MessageKind::Confirm, this) != MessageAnswer::Yes) {
            time_->setFocus();
            return;
        }
    }
    QDialog::accept();
}

OleDateTime NewAgendaTime(const OleDateTime& meeting, const std::vector<AgendaItem>& agenda) {
    const auto day = meeting.parts();
    if (!day) {
        const OleDateTime now = OleDateTime::Now();
        return now.withTime(now.hour(), now.minute(), 0);
    }
    int minutes = day->hour * 60 + day->minute;
    // -1 stands for no entry with a valid time, which leaves the meeting's own start in minutes;
    // midnight is 0 and does count as an entry. Entries give their time of day here, whatever
    // their date.
    int latest = -1;
    for (const AgendaItem& item : agenda)
        if (const auto p = item.time.parts()) latest = std::max(latest, p->hour * 60 + p->minute);
    // The half hour is added only while it stays within the day: after 10:15 (615) comes 645,
    // which is 10:45, but 23:30 (1410) would reach 1440, so the new entry gets 23:30 as well.
    if (latest >= 0) minutes = latest + 30 < 24 * 60 ? latest + 30 : latest;
    return OleDateTime::FromParts(day->year, day->month, day->day, minutes / 60, minutes % 60, 0);
}

// ---- the page ------------------------------------------------------------------------

CAgendaPage::CAgendaPage(CMeetingSheet& sheet)
    : CSheetPage(sheet, QStringLiteral("Agenda"), 61453, 61454),
      list_(new CAgendaListCtrl(this)),
      info_(new CInfoBox(this)),
      add_(new QPushButton(QStringLiteral("&Add"), this)),
      mod_(new QPushButton(QStringLiteral("&Mod"), this)),
      del_(new QPushButton(QStringLiteral("&Del"), this)) {
    setFixedSize(DluX(270), DluY(140));
    list_->setGeometry(DluRect(7, 7, 192, 100));
    info_->setGeometry(DluRect(7, 110, 192, 29));
    add_->setGeometry(DluRect(210, 22, 30, 12));
    mod_->setGeometry(DluRect(210, 44, 30, 12));
    del_->setGeometry(DluRect(210, 66, 30, 12));
    // In a dialog a push button is auto-default unless told otherwise and can then take the Enter
    // key.
    for (QPushButton* b : {add_, mod_, del_}) b->setAutoDefault(false);
    setTabOrder(list_, add_);
    setTabOrder(add_, mod_);
    setTabOrder(mod_, del_);
    connect(add_, &QPushButton::clicked, this, &CAgendaPage::Add);
    connect(mod_, &QPushButton::clicked, this, &CAgendaPage::Mod);
    connect(del_, &QPushButton::clicked, this, &CAgendaPage::Del);
    connect(list_, &CItemListView::rowClicked, this, &CAgendaPage::RefreshInfo);
    connect(list_, &CItemListView::activated, this, &CAgendaPage::Mod);
    connect(list_, &CItemListView::deleteRequested, this, &CAgendaPage::Del);
}

void CAgendaPage::Load() {
    ItemList<AgendaItem> read = store().ReadAgenda(meetingId());
    damaged_ = read.damaged;
    list_->setItems(std::move(read.items));
    info_->SetBackgroundColor(kItemRowTint);
    SortAndRefresh();
    if (damaged_) ReportDamagedItems(this, QStringLiteral("agenda"), read.error);
}

void CAgendaPage::SortAndRefresh() {
    list_->sort();
    RefreshInfo();
}

void CAgendaPage::RefreshInfo() {
    const int row = list_->currentRow();
    info_->setPlainText(row >= 0 ? EditorText(list_->items()[static_cast<std::size_t>(row)].text) : QString());
}

void CAgendaPage::Add() {
    if (!ListHasRoom(this, list_->items().size())) return;
    CAgendaDlg dlg(this);
    const OleDateTime meeting = sheet().meetingDate();
    // The suggestion counts entries not yet saved, so adding several in a row and keeping the
    // suggested times spaces them half an hour apart.
    dlg.setTime(NewAgendaTime(meeting, list_->items()));
    dlg.setMeetingDay(meeting);
    if (CurrentDialogs().Exec(dlg) != QDialog::Accepted) return;
    list_->append(AgendaItem{dlg.time(), EditedText(dlg.text(), QString(), std::string())});
    modified_ = true;
    SortAndRefresh();
}

void CAgendaPage::Mod() {
    const int row = list_->currentRow();
    if (row < 0) return;
    const AgendaItem& item = list_->items()[static_cast<std::size_t>(row)];
    CAgendaDlg dlg(this);
    const QString shown = EditorText(item.text);
    dlg.setText(shown);
    dlg.setTime(item.time);
    dlg.setMeetingDay(sheet().meetingDate());
    if (CurrentDialogs().Exec(dlg) != QDialog::Accepted) return;
    // The new entry is built from item, a reference into the list, before replace() overwrites
    // that row. The shown and the stored text go along so that EditedText() can tell an edit from
    // an untouched text.
    list_->replace(row, AgendaItem{dlg.time(), EditedText(dlg.text(), shown, item.text)});
    modified_ = true;
    SortAndRefresh();
}

void CAgendaPage::Del() {
    const int row = list_->currentRow();
    if (row < 0) return;
    if (ShowMessageText(QStringLiteral("Delete the selected Meeting agenda?"), MessageKind::Confirm, this) !=
        MessageAnswer::Yes)
        return;
    list_->remove(row);
    modified_ = true;
    SortAndRefresh();
}

// Rows are replaced in place and sorted only after the loop, so each index meets its own entry
// once. The sort is needed because a shift can cross midnight: 23:30 moved by 3600 seconds becomes
// 00:30 and then belongs before 09:00. A time that cannot be moved stays as it is. modified_ is
// not set, as this is no edit by the user.
void CAgendaPage::MeetingMoved(long long seconds) {
    for (int row = 0; row < static_cast<int>(list_->items().size()); ++row) {
        AgendaItem item = list_->items()[static_cast<std::size_t>(row)];
        if (const auto moved = item.time.addSeconds(seconds)) {
            item.time = *moved;
            list_->replace(row, std::move(item));
        }
    }
    SortAndRefresh();
}

void CAgendaPage::Stage(MeetingChange& change) {
    // A damaged file the user did not touch stays as it is on disk rather
    // than being cut down to the entries that could be read.
    if (damaged_ && !modified_) return;
    change.agenda = list_->items();
}

void CAgendaPage::Committed() {
    // Without an edit Stage() sent nothing for a damaged agenda, so the flag has to stay set and
    // keep holding the partial list back.
    if (modified_) damaged_ = false;
}

}  // namespace krx
