#include "editor/quicksheet.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "controls/dlu.h"
#include "controls/qtdate.h"
#include "controls/wallclockedit.h"
#include "controls/text.h"
#include "res/strings.h"

namespace krx {
namespace {
// Two blanks before the hour; AP is the AM/PM marker.
const QString kDateFormat = QStringLiteral("dd MMM, yyyy  hh:mm AP");
}  // namespace

QString QuickAddTitle(const QString& typed) {
    // Only blanks are cut from the ends; any other character the user typed
    // or pasted (a tab, say) stays part of the title.
    qsizetype first = 0, end = typed.size();
    while (first < end && typed.at(first) == QLatin1Char(' ')) ++first;
    while (end > first && typed.at(end - 1) == QLatin1Char(' ')) --end;
    const QString trimmed = typed.mid(first, end - first);
    return trimmed.isEmpty() ? QStringLiteral("No Subject") : trimmed;
}

CQuickAddPage::CQuickAddPage(QWidget* parent)
    : QWidget(parent), title_(new QLineEdit(this)), date_(new CWallClockEdit(this)), venue_(new QLineEdit(this)) {
    setFixedSize(DluX(210), DluY(154));
    auto label = [this](const char* text, int x, int y) {
        auto* l = new QLabel(QString::fromUtf8(text), this);
        l->setGeometry(DluRect(x, y, 45, 13));
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    };
    label("Title", 7, 20);
    title_->setGeometry(DluRect(58, 17, 117, 12));
    label("Date", 7, 45);
    label("Venue", 7, 70);
    date_->setGeometry(DluRect(58, 42, 117, 12));
    date_->SetUpCalendar();
    date_->setDisplayFormat(kDateFormat);
    venue_->setGeometry(DluRect(58, 68, 117, 12));
    // Tab order follows the control order: title, date, venue.
    setTabOrder(title_, date_);
    setTabOrder(date_, venue_);
}

void CQuickAddPage::setValues(const QString& title, const OleDateTime& date, const QString& venue) {
    title_->setText(title);
    const QDateTime dt = ToQDateTime(date);
    date_->setDateTime(dt.isValid() ? dt : WallClockNow());
    venue_->setText(venue);
}

QString CQuickAddPage::title() const { return title_->text(); }
OleDateTime CQuickAddPage::date() const { return FromQDateTime(date_->dateTime()); }
QString CQuickAddPage::venue() const { return venue_->text(); }

CQuickSheet::CQuickSheet(MeetingStore& store, const QString& caption, FailureReporter reportFailure,
                         QWidget* parent)
    : QDialog(parent),
      store_(store),
      reportFailure_(std::move(reportFailure)),
      page_(new CQuickAddPage),
      tabs_(new QTabWidget(this)) {
    setWindowTitle(caption);
    record_.id.clear();
    record_.date = OleDateTime::Now();
    record_.iconIndex = 0;

    tabs_->addTab(page_, QStringLiteral("Add Meeting"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply, this);
    apply_ = buttons->button(QDialogButtonBox::Apply);
    apply_->setEnabled(false);  // nothing here is ever applied before OK
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

int CQuickSheet::run() {
    page_->setValues(DisplayText(record_.title), record_.date, DisplayText(record_.venue));
    page_->titleEdit()->setFocus();
    // The real window commits in accept() and stays open after a failed
    // write. A scripted run that ends with OK without pressing it commits
    // here; after a failed write it goes back to the same page with what was
    // typed, as the window would.
    committed_ = false;
    for (;;) {
        if (CurrentDialogs().Exec(*this) != QDialog::Accepted) return QDialog::Rejected;
        if (committed_ || commit()) return QDialog::Accepted;
    }
}

void CQuickSheet::accept() {
    // The sheet closes only once the meeting is stored; after a failed write
    // it stays open with the title and venue as typed, for another try or Cancel.
    if (commit()) {
        committed_ = true;
        QDialog::accept();
    }
}

bool CQuickSheet::commit() {
    // A date that cannot be read stays marked in its field for the user to correct.
    if (!page_->dateEdit()->ReadTyped()) {
        page_->dateEdit()->setFocus();
        return false;
    }
    record_.title = StoredText(QuickAddTitle(page_->title()));
    // On a whole minute: the field shows no seconds, so none it cannot show
    // are stored (calendar programs would show an odd start).
    const OleDateTime date = page_->date();
    record_.date = date.withTime(date.hour(), date.minute(), 0);
    record_.venue = StoredText(page_->venue());  // kept exactly as typed
    StoreStatus status;
    addedId_ = store_.AddMeeting(record_, &status);
    if (!addedId_.empty()) return true;
    // Telling the caller it worked would hide a meeting that was never saved.
    if (reportFailure_) {
        reportFailure_(status);
    } else {
        ShowMessageText(QStringLiteral("The meeting could not be saved.\n%1\n%2")
                            .arg(DisplayText(status.path), DisplayText(status.message)),
                        MessageKind::Error, this);
    }
    return false;
}

}  // namespace krx
