/*
 * Holds one text per row for the plain lists and adds editing in place for names. The owner
 * changes rows through calls that update the vector and then announce it with rowsChanged. An edit
 * in place never writes the vector itself: EditRow lays a line edit over the row, and EndEdit
 * hands the typed text to the owner through editFinished, who decides whether to replace the row.
 */
#include "editor/stringlist.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>

#include "controls/text.h"
#include "editor/itemlistdraw.h"
#include "editor/itemrows.h"
#include "res/bitmapids.h"

namespace krx {

CTextListCtrl::CTextListCtrl(int bitmapId, int cellWidth, int indent, QWidget* parent)
    : CItemListView(parent), images_(LoadImageList(bitmapId, cellWidth)), indent_(indent) {
    setRowHeight(ItemRowHeight(images_.cellSize().height(), font()));
}

void CTextListCtrl::setTexts(std::vector<std::string> texts) {
    texts_ = std::move(texts);
    // The old row number means nothing in the new texts, so no row is current afterwards.
    setCurrentRow(-1);
    rowsChanged();
}

void CTextListCtrl::append(std::string text) {
    texts_.push_back(std::move(text));
    rowsChanged();
}

void CTextListCtrl::replace(int row, std::string text) {
    if (row < 0 || row >= rowCount()) return;
    texts_[static_cast<std::size_t>(row)] = std::move(text);
    rowsChanged();
}

void CTextListCtrl::remove(int row) {
    if (row < 0 || row >= rowCount()) return;
    texts_.erase(texts_.begin() + row);
    rowsChanged();
}

bool CTextListCtrl::move(int step) {
    const int to = MoveRow(texts_, currentRow(), step);
    // A negative result means that nothing moved; otherwise the current row follows the text to
    // its new place.
    if (to < 0) return false;
    setCurrentRow(to);
    rowsChanged();
    return true;
}

void CTextListCtrl::paintRow(QPainter& p, const QRect& rect, int row, bool current) {
    PaintItemRow(p, rect, row, current, images_, QString(), DisplayText(texts_[static_cast<std::size_t>(row)]),
                 indent_);
}

CMinutesListCtrl::CMinutesListCtrl(QWidget* parent) : CTextListCtrl(bmp::kMinuteRow, 16, kMinuteIndent, parent) {}

// ---- attendees ----------------------------------------------------------------------

bool AcceptsEditedName(const QString& text) { return !text.trimmed().isEmpty(); }

CAttendeeListCtrl::CAttendeeListCtrl(QWidget* parent) : CTextListCtrl(bmp::kAttendeeRow, 16, kAttendeeIndent, parent) {}

void CAttendeeListCtrl::EditRow(int row) {
    if (row < 0 || row >= rowCount()) return;
    // There is one editor_ and one editRow_, so an edit still open is kept and closed before the
    // next starts.
    if (editor_) EndEdit(true);
    setCurrentRow(row);
    editRow_ = row;
    editor_ = new QLineEdit(viewport());
    editor_->setFrame(false);
    editor_->setText(DisplayText(texts()[static_cast<std::size_t>(row)]));
    editor_->selectAll();
    editor_->setGeometry(ItemTextRect(rowRect(row), indent() - 2).adjusted(0, 0, 0, -1));
    editor_->installEventFilter(this);
    editor_->show();
    editor_->setFocus();
}

void CAttendeeListCtrl::EndEdit(bool keep) {
    if (!editor_) return;
    QLineEdit* editor = editor_;
    // Cleared first: a focus loss during the teardown would otherwise come back through
    // eventFilter and end the same edit twice.
    editor_ = nullptr;
    const QString text = editor->text();
    const int row = editRow_;
    editRow_ = -1;
    const bool hadFocus = editor->hasFocus();
    editor->removeEventFilter(this);
    editor->hide();
    // This may run inside the editor's own key or focus event, so the editor must outlive the
    // call.
    editor->deleteLater();
    if (hadFocus) setFocus();
    // Emitted last, when no edit is open any more, so the receiver may change the list or start
    // another edit.
    if (keep) emit editFinished(row, text);
}

void CAttendeeListCtrl::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F2 && currentRow() >= 0) {
        EditRow(currentRow());
        return;
    }
    CTextListCtrl::keyPressEvent(event);
}

bool CAttendeeListCtrl::eventFilter(QObject* watched, QEvent* event) {
    if (watched == editor_) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
                EndEdit(key != Qt::Key_Escape);
                // Swallows the key, so that Enter or Escape ends the edit without also reaching
                // the surrounding dialog.
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            EndEdit(true);
        }
    }
    return CTextListCtrl::eventFilter(watched, event);
}

}  // namespace krx
