/*
 * Shows a meeting's minutes as an editable list and lets the user add, change, delete and reorder
 * entries, with a small modal dialog for the text of one entry. Load fills the list from the
 * store, and from then on the edits touch only that list and set modified_. Nothing here writes to
 * disk: Stage puts the whole list into the sheet's MeetingChange, and Committed then settles the
 * damaged_ flag. Together the two flags decide whether a partly unreadable file may be replaced.
 */
#include "editor/minutespage.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "controls/dlu.h"
#include "editor/edittext.h"
#include "editor/itempages.h"
#include "editor/meetingsheet.h"
#include "editor/stringlist.h"
#include "res/dialogs.h"
#include "res/strings.h"

namespace krx {

// ---- the minute dialog -------------------------------------------------------------

CMinuteDlg::CMinuteDlg(QWidget* parent) : QDialog(parent), text_(new QPlainTextEdit(this)) {
    setWindowTitle(QStringLiteral("Minute"));
    setFixedSize(DluX(176), DluY(97));
    text_->setGeometry(DluRect(8, 15, 158, 54));
    SetUpMultiLineEdit(text_);
    auto* label = new QLabel(QStringLiteral("&Minute"), this);
    label->setGeometry(DluRect(5, 3, 62, 11));
    label->setBuddy(text_);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setGeometry(DluRect(35, 76, 38, 14));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setGeometry(DluRect(97, 76, 38, 14));
    connect(ok, &QPushButton::clicked, this, &CMinuteDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    text_->setFocus();
}

void CMinuteDlg::setText(const QString& text) { text_->setPlainText(text); }
QString CMinuteDlg::text() const { return text_->toPlainText(); }

// Only zero characters count as empty, so a text of blanks or line breaks is accepted.
void CMinuteDlg::accept() {
    if (text_->toPlainText().isEmpty()) {
        text_->setFocus();
        return;
    }
    QDialog::accept();
}

// ---- the page --------------------------------------------------------------------------

CKrxPage::CKrxPage(CMeetingSheet& sheet)
    : CSheetPage(sheet, QStringLiteral("Minutes"), 61449, 61450), list_(new CMinutesListCtrl(this)) {
    setFixedSize(DluX(270), DluY(140));
    list_->setGeometry(DluRect(7, 7, 217, 126));
    struct Button { const char* text; int y; void (CKrxPage::*run)(); };
    const Button buttons[] = {{"&Add", 14, &CKrxPage::Add}, {"&Mod", 34, &CKrxPage::Mod},
                              {"&Del", 54, &CKrxPage::Del}, {"&Up", 74, &CKrxPage::Up},
                              {"Do&wn", 94, &CKrxPage::Down}};
    QWidget* previous = list_;
    for (const Button& b : buttons) {
        auto* button = new QPushButton(QString::fromUtf8(b.text), this);
        button->setGeometry(DluRect(233, b.y, 30, 12));
        // Buttons inside a QDialog are auto-default unless told otherwise, so Enter could trigger
        // one of these instead of the sheet's own default button.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, b.run);
        setTabOrder(previous, button);
        previous = button;
    }
    connect(list_, &CItemListView::activated, this, &CKrxPage::Mod);
    connect(list_, &CItemListView::deleteRequested, this, &CKrxPage::Del);
    // Only the sign of the step counts: -1 runs Up, 1 runs Down, each moving the entry by one
    // place.
    connect(list_, &CItemListView::moveRequested, this, [this](int step) { step < 0 ? Up() : Down(); });
}

void CKrxPage::Load() {
    // Only the items are moved out of the result, so its error text is still intact for the report
    // below.
    ItemList<std::string> read = store().ReadMinutes(meetingId());
    damaged_ = read.damaged;
    list_->setTexts(std::move(read.items));
    if (damaged_) ReportDamagedItems(this, QStringLiteral("minutes"), read.error);
}

void CKrxPage::OnSetActive() { sheet().SetWizardButtons(true, true); }

void CKrxPage::Add() {
    // Checked before the dialog opens, so nobody types a minute that the list cannot take.
    if (!ListHasRoom(this, list_->texts().size())) return;
    CMinuteDlg dlg(this);
    if (CurrentDialogs().Exec(dlg) != QDialog::Accepted) return;
    list_->append(EditedText(dlg.text(), QString(), std::string()));
    modified_ = true;
}

void CKrxPage::Up() {
    // A move that the list turns down changes nothing and must not mark the page as modified.
    if (list_->move(-1)) modified_ = true;
}

void CKrxPage::Down() {
    if (list_->move(1)) modified_ = true;
}

void CKrxPage::Mod() {
    const int row = list_->currentRow();
    if (row < 0) return;
    // The stored text is kept beside its editor form because EditedText takes both along with the
    // new text.
    const std::string stored = list_->texts()[static_cast<std::size_t>(row)];
    const QString shown = EditorText(stored);
    CMinuteDlg dlg(this);
    dlg.setText(shown);
    if (CurrentDialogs().Exec(dlg) != QDialog::Accepted) return;
    list_->replace(row, EditedText(dlg.text(), shown, stored));
    modified_ = true;
}

void CKrxPage::Del() {
    const int row = list_->currentRow();
    if (row < 0) return;
    // Any answer other than Yes keeps the entry.
    if (ShowMessageText(QStringLiteral("Delete the selected Meeting Minute?"), MessageKind::Confirm, this) !=
        MessageAnswer::Yes)
        return;
    list_->remove(row);
    modified_ = true;
}

void CKrxPage::Stage(MeetingChange& change) {
    // A damaged file the user did not touch stays as it is on disk rather
    // than being cut down to the entries that could be read.
    if (damaged_ && !modified_) return;
    change.minutes = list_->texts();
}

void CKrxPage::Committed() {
    // If a damaged list was not modified, Stage left it out and the file is still damaged, so the
    // flag has to stay set.
    if (modified_) damaged_ = false;
}

}  // namespace krx
