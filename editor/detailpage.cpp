/*
 * Shows a meeting's own fields for editing, with a clickable box for its icon. Load() fills the
 * fields from the stored record and then notes what they show; isModified() and Stage() compare
 * against those notes, so an untouched field is not taken for a change. Validate() has to succeed
 * before Stage(), which builds the new record but leaves the notes alone. Committed() then looks
 * the record up again and makes the fields' present contents the new starting point.
 */
#include "editor/detailpage.h"

#include <algorithm>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>

#include "controls/dlu.h"
#include "controls/meetingcommands.h"
#include "controls/qtdate.h"
#include "controls/text.h"
#include "controls/wallclockedit.h"
#include "editor/edittext.h"
#include "editor/iconpicker.h"
#include "editor/meetingsheet.h"
#include "editor/quicksheet.h"
#include "res/bitmapids.h"
#include "res/dialogs.h"
#include "res/strings.h"

namespace krx {

// ---- icon box -------------------------------------------------------------------

CIconBox::CIconBox(QWidget* parent) : QWidget(parent), icons_(LoadImageList(bmp::kMeetingIcons, 32)) {
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setToolTip(QStringLiteral("Click to choose the meeting icon"));
}

void CIconBox::setIcon(int index) {
    icon_ = index;
    update();
}

void CIconBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.setPen(hasFocus() ? palette().color(QPalette::Highlight) : QColor(160, 160, 160));
    // The outline is drawn one pixel beyond the rectangle's right and bottom, so the rectangle is
    // shrunk by one to keep it inside the widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    const QPixmap& icon = icons_.image(icon_);
    if (icon.isNull()) return;
    // The icon keeps its shape, scaled down to the box when it is taller.
    const QSizeF size = icon.deviceIndependentSize().scaled(QSizeF(width() - 4, height() - 4), Qt::KeepAspectRatio);
    // scaled() would also enlarge, so a small icon keeps its own size instead. A 32 x 32 icon in a
    // box of 100 x 30 is fitted to 26 x 26 and drawn at (37, 2); in a box of 100 x 60 it stays 32
    // x 32.
    const QSizeF drawn = size.height() < icon.deviceIndependentSize().height() ? size : icon.deviceIndependentSize();
    const QRectF target(QPointF((width() - drawn.width()) / 2, (height() - drawn.height()) / 2), drawn);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The source rectangle counts the pixmap's own pixels and the target logical ones; the two
    // differ for a high-density pixmap.
    p.drawPixmap(target, icon, QRectF(QPointF(0, 0), icon.size()));
}

void CIconBox::mousePressEvent(QMouseEvent*) {
    setFocus(Qt::MouseFocusReason);
    emit clicked();
}

// Space and Enter are used up here, so Enter does not go on to the dialog. Other keys go to
// QWidget, which lets them pass to the parent.
void CIconBox::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        emit clicked();
        return;
    }
    QWidget::keyPressEvent(event);
}

// ---- page -------------------------------------------------------------------------

CMeetingDetailPage::CMeetingDetailPage(CMeetingSheet& sheet)
    : CSheetPage(sheet, QStringLiteral("Meeting Detail"), 0, 0),
      title_(new QLineEdit(this)),
      reference_(new QLineEdit(this)),
      date_(new CWallClockEdit(this)),
      venue_(new QLineEdit(this)),
      presidedBy_(new QLineEdit(this)),
      notes_(new QPlainTextEdit(this)),
      iconBox_(new CIconBox(this)) {
    setFixedSize(DluX(270), DluY(183));
    title_->setGeometry(DluRect(66, 20, 150, 14));
    reference_->setGeometry(DluRect(66, 35, 150, 14));
    date_->setGeometry(DluRect(66, 50, 150, 14));
    venue_->setGeometry(DluRect(66, 65, 150, 14));
    presidedBy_->setGeometry(DluRect(66, 80, 150, 14));
    notes_->setGeometry(DluRect(66, 121, 150, 62));
    iconBox_->setGeometry(DluRect(66, 95, 50, 23));
    struct Label { const char* text; int x, y, w, h; QWidget* buddy; };
    const Label labels[] = {{"Meeting &Id", 13, 36, 40, 12, reference_}, {"&Title", 13, 21, 40, 12, title_},
                            {"&Date", 13, 51, 40, 12, date_},           {"&Venue", 13, 67, 40, 12, venue_},
                            {"&Presided By", 13, 82, 40, 12, presidedBy_}, {"N&otes", 12, 121, 40, 12, notes_},
                            {"Icon", 13, 97, 35, 11, nullptr}};
    // The fields start at 66, so a label at 13 gets max(40, 64 - 13) = 51 units and ends 2 short
    // of them.
    for (const Label& l : labels) {
        auto* label = new QLabel(QString::fromUtf8(l.text), this);
        // As wide as the room before the fields: the program's font may be
        // wider than the one the dialog was laid out for.
        label->setGeometry(DluRect(l.x, l.y, std::max(l.w, 64 - l.x), l.h));
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        if (l.buddy) label->setBuddy(l.buddy);
    }
    date_->SetUpCalendar();
    // Two blanks before the hour; AP is the locale's AM/PM marker.
    date_->setDisplayFormat(QStringLiteral("dd MMM, yyyy  hh:mm AP"));
    SetUpMultiLineEdit(notes_);
    // Tab follows the fields from top to bottom.
    setTabOrder(title_, reference_);
    setTabOrder(reference_, date_);
    setTabOrder(date_, venue_);
    setTabOrder(venue_, presidedBy_);
    setTabOrder(presidedBy_, iconBox_);
    setTabOrder(iconBox_, notes_);
    connect(iconBox_, &CIconBox::clicked, this, &CMeetingDetailPage::ChooseIcon);
}

void CMeetingDetailPage::Load() {
    record_ = store().Lookup(meetingId());
    title_->setText(DisplayText(record_.title));
    reference_->setText(DisplayText(record_.reference));
    venue_->setText(DisplayText(record_.venue));
    presidedBy_->setText(DisplayText(record_.presidedBy));
    notes_->setPlainText(EditorText(record_.notes));
    QDateTime when = ToQDateTime(record_.date);
    // The picker's format has no seconds, so they are dropped from what it holds: 14:05:37 becomes
    // 14:05:00. An invalid date is passed on as it is.
    if (when.isValid()) when.setTime(QTime(when.time().hour(), when.time().minute(), 0));
    QDateTime now = WallClockNow();
    now.setTime(QTime(now.time().hour(), now.time().minute(), 0));
    SetPickerDateTime(date_, when, now);
    iconBox_->setIcon(record_.iconIndex);
    // Read back from the widgets once they are filled, since a widget may alter the text it is
    // given, line breaks for one. Comparing with record_ instead could report a change nobody
    // made.
    shownTitle_ = title_->text();
    shownReference_ = reference_->text();
    shownVenue_ = venue_->text();
    shownPresidedBy_ = presidedBy_->text();
    shownNotes_ = notes_->toPlainText();
    shownDate_ = date_->dateTime();
    shownDateText_ = date_->shownText();
}

// The date's text is compared as well as its value, so that typing not yet read as a date counts
// too. The icon is compared with record_, which Committed() renews.
bool CMeetingDetailPage::isModified() const {
    return title_->text() != shownTitle_ || reference_->text() != shownReference_ || venue_->text() != shownVenue_ ||
           presidedBy_->text() != shownPresidedBy_ || notes_->toPlainText() != shownNotes_ ||
           date_->dateTime() != shownDate_ || date_->shownText() != shownDateText_ ||
           iconBox_->icon() != record_.iconIndex;
}

OleDateTime CMeetingDetailPage::shownDate() const { return FromQDateTime(date_->dateTime()); }

void CMeetingDetailPage::ChooseIcon() {
    CIconPickerDlg picker(iconBox_->icon(), this);
    if (CurrentDialogs().Exec(picker) != QDialog::Accepted) return;
    // This changes the box alone; the choice enters the record in Stage().
    iconBox_->setIcon(picker.iconIndex());
}

bool CMeetingDetailPage::Validate() {
    // A date that cannot be read is never stored as something else: the
    // field stays marked for the user to correct.
    if (date_->ReadTyped()) return true;
    // Stage() takes the picker's value and not its text, so saving must not go on from here.
    date_->setFocus();
    return false;
}

void CMeetingDetailPage::Stage(MeetingChange& change) {
    // Starting from the loaded record carries over whatever this page has no field for.
    MeetingRecord r = record_;
    r.id = meetingId();
    // The wizard never stores an empty title; the tabbed sheet stores it as typed.
    const QString title = isWizard() ? QuickAddTitle(title_->text()) : title_->text();
    r.title = EditedText(title, shownTitle_, record_.title);
    r.reference = EditedText(reference_->text(), shownReference_, record_.reference);
    r.venue = EditedText(venue_->text(), shownVenue_, record_.venue);
    r.presidedBy = EditedText(presidedBy_->text(), shownPresidedBy_, record_.presidedBy);
    r.notes = EditedText(notes_->toPlainText(), shownNotes_, record_.notes);
    // A date the user left alone keeps its stored value to the bit; a changed
    // one is stored to the minute.
    QDateTime when = date_->dateTime();
    // A stored 14:05:37 left alone keeps its 37 seconds, because r.date still holds the loaded
    // value; a change to 15:00 is stored as 15:00:00.
    if (when != shownDate_) {
        when.setTime(QTime(when.time().hour(), when.time().minute(), 0));
        r.date = FromQDateTime(when);
    }
    r.iconIndex = iconBox_->icon();
    change.record = r;
    // Kept for Committed(), since the title sent may differ from the one in the field.
    stagedTitle_ = title;
}

// Stage() must have run before, as the title it sent replaces the field's text where the two
// differ. A blank record from the store is ignored and record_ stays as it was. The shown values
// are then taken from the fields again, so later comparisons start from what was saved.
void CMeetingDetailPage::Committed() {
    if (const MeetingRecord written = store().Lookup(meetingId()); !written.isBlank()) record_ = written;
    shownTitle_ = title_->text();
    if (stagedTitle_ != shownTitle_) {
        title_->setText(stagedTitle_);
        shownTitle_ = stagedTitle_;
    }
    shownReference_ = reference_->text();
    shownVenue_ = venue_->text();
    shownPresidedBy_ = presidedBy_->text();
    shownNotes_ = notes_->toPlainText();
    shownDate_ = date_->dateTime();
    shownDateText_ = date_->shownText();
}

}  // namespace krx
