#pragma once
// Step 1 of the meeting sheet: the meeting's details and its icon.
#include <QDateTime>
#include <QString>

#include "controls/imagelist.h"
#include "editor/sheetpage.h"
#include "controls/wallclockedit.h"

class QLineEdit;
class QPlainTextEdit;

namespace krx {


// The icon box: the meeting's icon; a click, Space or Enter asks for another.
class CIconBox : public QWidget {
    Q_OBJECT
public:
    explicit CIconBox(QWidget* parent = nullptr);
    void setIcon(int index);
    int icon() const { return icon_; }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    ImageList icons_;
    int icon_ = 0;
};

class CMeetingDetailPage : public CSheetPage {
    Q_OBJECT
public:
    explicit CMeetingDetailPage(CMeetingSheet& sheet);

    bool Validate() override;
    void Stage(MeetingChange& change) override;
    void Committed() override;

    QLineEdit* titleEdit() const { return title_; }
    QLineEdit* referenceEdit() const { return reference_; }
    CWallClockEdit* dateEdit() const { return date_; }
    QLineEdit* venueEdit() const { return venue_; }
    QLineEdit* presidedByEdit() const { return presidedBy_; }
    QPlainTextEdit* notesEdit() const { return notes_; }
    CIconBox* iconBox() const { return iconBox_; }
    // The icon the page will store (chosen in the picker, not yet written).
    int iconIndex() const { return iconBox_->icon(); }

    // The user changed a field or the icon since the page was loaded or last written.
    bool isModified() const override;
    // The meeting's date and time as the page shows it now.
    OleDateTime shownDate() const;

    // Opens the icon picker on the current icon; OK takes its choice.
    void ChooseIcon();

protected:
    void Load() override;

private:
    MeetingRecord record_;  // as loaded, or as last written
    // What the controls showed after loading or the last commit: a field the
    // user left alone keeps its stored bytes.
    QString shownTitle_, shownReference_, shownVenue_, shownPresidedBy_, shownNotes_;
    QDateTime shownDate_;
    QString shownDateText_;
    QString stagedTitle_;  // the title as staged (the wizard's rule applied)
    QLineEdit* title_;
    QLineEdit* reference_;
    CWallClockEdit* date_;
    QLineEdit* venue_;
    QLineEdit* presidedBy_;
    QPlainTextEdit* notes_;
    CIconBox* iconBox_;
};

}  // namespace krx
