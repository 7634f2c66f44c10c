#pragma once
// Step 4 of the meeting sheet: who attends, in the order the user sets.
#include "editor/sheetpage.h"

class QLineEdit;
class QPushButton;

namespace krx {

class CAttendeeListCtrl;

class CAttendeesPage : public CSheetPage {
    Q_OBJECT
public:
    explicit CAttendeesPage(CMeetingSheet& sheet);

    void Stage(MeetingChange& change) override;
    void Committed() override;
    // Also a name typed into the entry box and not yet added.
    bool isModified() const override;
    void OnSetActive() override;

    CAttendeeListCtrl* list() const { return list_; }
    QLineEdit* entryBox() const { return entry_; }

    void Add();
    void Up();
    void Down();
    void Mod();
    void Del();
    // The end of an edit in place on `row` with `text`.
    void EditEnded(int row, const QString& text);

protected:
    void Load() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CAttendeeListCtrl* list_;
    QLineEdit* entry_;
    bool damaged_ = false;
    bool modified_ = false;
};

}  // namespace krx
