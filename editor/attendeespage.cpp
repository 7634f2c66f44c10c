/*
 * Edits the ordered list of a meeting's attendees. Names come in through the entry box or by
 * editing a row in place; buttons, keys and list signals lead to the same few methods, which
 * change the list and set modified_. Load() fills the list from the store and Stage() copies it
 * into the change to be saved. Nothing is sorted here: the order the user sets is the order that
 * is staged.
 */
#include "editor/attendeespage.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include "controls/dlu.h"
#include "controls/text.h"
#include "editor/edittext.h"
#include "editor/itempages.h"
#include "editor/meetingsheet.h"
#include "editor/stringlist.h"
#include "res/dialogs.h"
#include "res/strings.h"

namespace krx {

CAttendeesPage::CAttendeesPage(CMeetingSheet& sheet)
    : CSheetPage(sheet, QStringLiteral("Attendees"), 61447, 61448),
      list_(new CAttendeeListCtrl(this)),
      entry_(new QLineEdit(this)) {
    setFixedSize(DluX(270), DluY(140));
    list_->setGeometry(DluRect(7, 7, 193, 111));
    entry_->setGeometry(DluRect(7, 118, 193, 12));
    entry_->installEventFilter(this);
    struct Button { const char* text; int x, y; void (CAttendeesPage::*run)(); };
    const Button buttons[] = {{"&Add", 214, 118, &CAttendeesPage::Add}, {"&Mod", 213, 21, &CAttendeesPage::Mod},
                              {"&Del", 213, 40, &CAttendeesPage::Del},  {"&Up", 213, 59, &CAttendeesPage::Up},
                              {"Do&wn", 213, 78, &CAttendeesPage::Down}};
    // Tab: the entry box and its Add first, then the list and its buttons.
    QWidget* previous = nullptr;
    // Add has to be first in the table, as the first button is the one placed between the entry
    // box and the list. The others chain on after the list, which gives entry box, Add, list, Mod,
    // Del, Up, Down.
    for (const Button& b : buttons) {
        auto* button = new QPushButton(QString::fromUtf8(b.text), this);
        button->setGeometry(DluRect(b.x, b.y, 30, 12));
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, b.run);
        if (!previous) {
            setTabOrder(entry_, button);
            setTabOrder(button, list_);
            previous = list_;
        } else {
            setTabOrder(previous, button);
            previous = button;
        }
    }
    connect(list_, &CItemListView::activated, this, &CAttendeesPage::Mod);
    connect(list_, &CItemListView::deleteRequested, this, &CAttendeesPage::Del);
    connect(list_, &CItemListView::moveRequested, this, [this](int step) { step < 0 ? Up() : Down(); });
    connect(list_, &CAttendeeListCtrl::editFinished, this, &CAttendeesPage::EditEnded);
}

void CAttendeesPage::Load() {
    ItemList<std::string> read = store().ReadAttendees(meetingId());
    damaged_ = read.damaged;
    list_->setTexts(std::move(read.items));
    if (damaged_) ReportDamagedItems(this, QStringLiteral("attendee list"), read.error);
}

void CAttendeesPage::OnSetActive() {
    sheet().SetWizardButtons(true, false);
    entry_->setFocus();
}

bool CAttendeesPage::eventFilter(QObject* watched, QEvent* event) {
    // Enter in the entry box adds the name (rather than leaving the page).
    if (watched == entry_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Add();
            // Returning true ends the key press here, so neither the entry box nor its parents see
            // it.
            return true;
        }
    }
    return CSheetPage::eventFilter(watched, event);
}

void CAttendeesPage::Add() {
    const QString name = entry_->text();
    // The empty box is tested first, so Enter in it does nothing and never gets to the room check.
    // A name refused for lack of room stays in the box. Names already listed are not looked for,
    // so duplicates are accepted.
    if (name.isEmpty() || !ListHasRoom(this, list_->texts().size())) return;
    list_->append(StoredText(name));  // exactly as typed, blanks included
    modified_ = true;
    entry_->clear();
    entry_->setFocus();
}

void CAttendeesPage::Up() {
    if (list_->move(-1)) modified_ = true;
}

void CAttendeesPage::Down() {
    if (list_->move(1)) modified_ = true;
}

// This just starts the edit; the list reports its end through editFinished, and EditEnded() then
// stores the text and sets modified_.
void CAttendeesPage::Mod() {
    if (list_->currentRow() < 0) return;
    list_->setFocus();
    list_->EditRow(list_->currentRow());
}

void CAttendeesPage::Del() {
    const int row = list_->currentRow();
    if (row < 0) return;
    if (ShowMessageText(QStringLiteral("Delete the selected Meeting Attendee?"), MessageKind::Confirm, this) !=
        MessageAnswer::Yes)
        return;
    list_->remove(row);
    modified_ = true;
}

void CAttendeesPage::EditEnded(int row, const QString& text) {
    if (row < 0 || row >= list_->rowCount() || !AcceptsEditedName(text)) return;
    const std::string& stored = list_->texts()[static_cast<std::size_t>(row)];
    const QString shown = DisplayText(stored);
    // Compared as displayed, so ending an edit without a change leaves the stored bytes alone even
    // where the displayed text differs from them.
    if (text == shown) return;
    list_->replace(row, StoredText(text));  // kept untrimmed
    modified_ = true;
}

bool CAttendeesPage::isModified() const { return modified_ || !entry_->text().isEmpty(); }

void CAttendeesPage::Stage(MeetingChange& change) {
    // A damaged file the user did not touch stays as it is on disk rather
    // than being cut down to the entries that could be read.
    if (damaged_ && !modified_) return;
    change.attendees = list_->texts();
}

void CAttendeesPage::Committed() {
    // An unedited damaged list was not staged, so its flag must survive for the next Stage() to
    // hold it back again.
    if (modified_) damaged_ = false;
}

}  // namespace krx
