#pragma once
// Export Meetings: which days' meetings go into the book (the span the
// calendar shows, or two dates), the sections each shows, the format, and
// PDF/A for archives.
#include <QDialog>

#include <vector>

#include "document/exportbook.h"
#include "storage/oledate.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QRadioButton;

namespace krx {

// The days the calendar shows in `mode` around `date`: the day (also for a
// meeting's report), the Sunday-to-Saturday week, or the month (the agenda
// and the month grid), with the words the dialog shows for it.
struct ShownSpan {
    DateParts from, to;
    QString label;  // "The shown week: 1/4/2004 to 1/10/2004"
};
ShownSpan ShownSpanOf(int mode, const OleDateTime& date);

// The meetings a search lists, offered as a third choice while its
// results are shown.
struct SearchSelection {
    std::vector<MeetingId> ids;
    QString words;
};

struct BookChoice {
    DateParts from, to;
    bool searchResults = false;  // the search's meetings instead of the days
    unsigned sections = kAllBookSections;
    BookFormat format = BookFormat::Pdf;
    bool pdfA = false;
};

class ExportBookDialog : public QDialog {
    Q_OBJECT
public:
    ExportBookDialog(int mode, const OleDateTime& shownDate, QWidget* parent = nullptr,
                     const SearchSelection* search = nullptr);

    BookChoice choice() const;

    QRadioButton* shownChoice() const { return shown_; }
    QRadioButton* rangeChoice() const { return range_; }
    QRadioButton* searchChoice() const { return search_; }  // null without a search
    QDateEdit* fromEdit() const { return from_; }
    QDateEdit* toEdit() const { return to_; }
    QCheckBox* sectionBox(BookSection section) const;
    QComboBox* formatBox() const { return format_; }
    QCheckBox* pdfABox() const { return pdfA_; }
    QPushButton* exportButton() const { return export_; }

private:
    void updateState();

    ShownSpan span_;
    QRadioButton* shown_;
    QRadioButton* range_;
    QRadioButton* search_ = nullptr;
    QDateEdit* from_;
    QDateEdit* to_;
    std::vector<std::pair<BookSection, QCheckBox*>> sections_;
    QComboBox* format_;
    QCheckBox* pdfA_;
    QPushButton* export_;
};

}  // namespace krx
