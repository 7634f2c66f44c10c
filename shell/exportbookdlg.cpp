/*
 * Lets the user choose which meetings, which sections and which format to export, and gives the
 * result as a BookChoice. ShownSpanOf first turns the calendar's view and date into a first day, a
 * last day and a label, from which the constructor fills the choices. Changes to the controls then
 * lead to updateState, which enables the PDF/A box and the Export button to match. choice() reads
 * the widgets afresh at each call, so no second copy of their state has to be kept in step.
 */
#include "shell/exportbookdlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "calendar/shared/displaymode.h"
#include "calendar/week/weekslots.h"
#include "controls/helptopic.h"
#include "document/datetext.h"

namespace krx {

namespace {

// Drops the time of day, so that a span is made of whole days.
DateParts Day(const OleDateTime& date) { return {date.year(), date.month(), date.day(), 0, 0, 0}; }

QDate ToQDate(const DateParts& p) { return QDate(p.year, p.month, p.day); }
DateParts FromQDate(const QDate& d) { return {d.year(), d.month(), d.day(), 0, 0, 0}; }

}  // namespace

ShownSpan ShownSpanOf(int mode, const OleDateTime& date) {
    // Without a valid date, the span is the one around today.
    const OleDateTime shown = date.isValid() ? date : OleDateTime::Now();
    ShownSpan span;
    if (mode == ModeWeek) {
        // Where WeekStart gives nothing, the seven days begin at the shown date itself.
        const OleDateTime sunday = WeekStart(shown).value_or(shown);
        span.from = Day(sunday);
        span.to = Day(sunday.addDays(6));
        span.label = QStringLiteral("The shown week: %1 to %2")
                         .arg(ShortDateText(sunday), ShortDateText(sunday.addDays(6)));
    } else if (mode == ModeAgenda || mode == ModeMonth) {
        const QDate first(shown.year(), shown.month(), 1);
        span.from = FromQDate(first);
        // The day before the first of the next month, so month lengths and leap years need no
        // care: February 2024 ends on the 29th.
        span.to = FromQDate(first.addMonths(1).addDays(-1));
        span.label = QStringLiteral("The shown month: %1").arg(QLocale().toString(first, QStringLiteral("MMMM yyyy")));
    } else {
        span.from = span.to = Day(shown);
        span.label = QStringLiteral("The shown day: %1").arg(ShortDateText(shown));
    }
    return span;
}

ExportBookDialog::ExportBookDialog(int mode, const OleDateTime& shownDate, QWidget* parent,
                                   const SearchSelection* search)
    : QDialog(parent), span_(ShownSpanOf(mode, shownDate)) {
    setWindowTitle(QStringLiteral("Export Meetings"));
    SetHelpTopic(this, QStringLiteral("export.html"));

    auto* meetings = new QGroupBox(QStringLiteral("Meetings"));
    shown_ = new QRadioButton(span_.label);
    range_ = new QRadioButton(QStringLiteral("&From"));
    from_ = new QDateEdit(ToQDate(span_.from));
    to_ = new QDateEdit(ToQDate(span_.to));
    for (QDateEdit* edit : {from_, to_}) {
        edit->setCalendarPopup(true);
        // Changing a date also picks the range choice. When that is already checked, setChecked
        // signals nothing, so updateState is called outright to compare the new dates.
        connect(edit, &QDateEdit::dateChanged, this, [this] {
            range_->setChecked(true);
            updateState();
        });
    }
    shown_->setChecked(true);  // unless a search's results are shown (below)
    auto* rangeRow = new QHBoxLayout;
    rangeRow->addWidget(range_);
    rangeRow->addWidget(from_);
    auto* toLabel = new QLabel(QStringLiteral("&to"));
    toLabel->setBuddy(to_);
    rangeRow->addWidget(toLabel);
    rangeRow->addWidget(to_);
    rangeRow->addStretch();
    auto* meetingsLayout = new QVBoxLayout(meetings);
    meetingsLayout->addWidget(shown_);
    meetingsLayout->addLayout(rangeRow);
    if (search) {
        const auto count = static_cast<qsizetype>(search->ids.size());
        QString words = search->words;
        words.replace(QLatin1Char('&'), QStringLiteral("&&"));  // text, not a mnemonic
        // The words go in last: a "%1" typed into the search would otherwise be filled by a later
        // arg call.
        search_ = new QRadioButton(QStringLiteral("The &search results: %1 %2 for \u201c%3\u201d")
                                       .arg(count)
                                       .arg(count == 1 ? QStringLiteral("meeting") : QStringLiteral("meetings"))
                                       .arg(words));
        // A search that found nothing still shows its choice, greyed out, and the shown span stays
        // checked.
        search_->setEnabled(!search->ids.empty());
        meetingsLayout->addWidget(search_);
        // Checked once it is among the other choices, which it then unchecks.
        search_->setChecked(!search->ids.empty());
        connect(search_, &QRadioButton::toggled, this, &ExportBookDialog::updateState);
    }

    auto* sections = new QGroupBox(QStringLiteral("Sections"));
    auto* grid = new QGridLayout(sections);
    // Matched to BookSectionNames() by position: the order must be the same, and each section
    // needs a label here.
    const char* labels[] = {"&Details", "&Notes", "&Attendees", "A&genda", "&Minutes", "T&odos"};
    for (std::size_t i = 0; i < BookSectionNames().size(); ++i) {
        auto* box = new QCheckBox(QString::fromLatin1(labels[i]));
        box->setChecked(true);
        connect(box, &QCheckBox::toggled, this, &ExportBookDialog::updateState);
        sections_.push_back({BookSectionNames()[i].section, box});
        // Three to a row: the fifth box (i = 4) stands in row 1, column 1.
        grid->addWidget(box, static_cast<int>(i / 3), static_cast<int>(i % 3));
    }

    format_ = new QComboBox;
    format_->addItem(QStringLiteral("PDF document"), int(BookFormat::Pdf));
    format_->addItem(QStringLiteral("Web page"), int(BookFormat::Html));
    format_->addItem(QStringLiteral("Markdown text"), int(BookFormat::Markdown));
    format_->addItem(QStringLiteral("iCalendar file"), int(BookFormat::ICalendar));
    // Connected after the items are added: the first addItem already changes the current index,
    // and updateState would then use pdfA_ and export_ before they exist.
    connect(format_, &QComboBox::currentIndexChanged, this, &ExportBookDialog::updateState);
    pdfA_ = new QCheckBox(QStringLiteral("PDF/A-1b, for &archives"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Fo&rmat:"), format_);
    form->addRow(QString(), pdfA_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel);
    export_ = buttons->addButton(QStringLiteral("&Export\u2026"), QDialogButtonBox::AcceptRole);
    export_->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(meetings);
    layout->addWidget(sections);
    layout->addLayout(form);
    layout->addWidget(buttons);
    connect(shown_, &QRadioButton::toggled, this, &ExportBookDialog::updateState);
    // The starting states were set before their signals were connected, so the first update is
    // made by hand.
    updateState();
}

QCheckBox* ExportBookDialog::sectionBox(BookSection section) const {
    for (const auto& [s, box] : sections_)
        if (s == section) return box;
    return nullptr;
}

BookChoice ExportBookDialog::choice() const {
    BookChoice c;
    c.searchResults = search_ && search_->isChecked();
    // With the search results chosen, the days still come from the two date fields; searchResults
    // is what tells that choice apart.
    c.from = shown_->isChecked() ? span_.from : FromQDate(from_->date());
    c.to = shown_->isChecked() ? span_.to : FromQDate(to_->date());
    c.sections = 0;
    for (const auto& [section, box] : sections_)
        if (box->isChecked()) c.sections |= section;
    c.format = static_cast<BookFormat>(format_->currentData().toInt());
    // The box keeps its tick while another format greys it out, so the format is tested as well.
    c.pdfA = c.format == BookFormat::Pdf && pdfA_->isChecked();
    return c;
}

void ExportBookDialog::updateState() {
    pdfA_->setEnabled(static_cast<BookFormat>(format_->currentData().toInt()) == BookFormat::Pdf);
    const BookChoice c = choice();
    // The order of the dates counts only while the range is chosen; equal dates make a range of
    // one day.
    const bool daysInOrder = !range_->isChecked() || from_->date() <= to_->date();
    export_->setEnabled(c.sections != 0 && daysInOrder);
}

}  // namespace krx
