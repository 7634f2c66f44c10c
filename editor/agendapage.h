#pragma once
// Step 2 of the meeting sheet: the agenda, and the dialog for one entry.
#include <QDialog>
#include <QDateTime>
#include <optional>
#include <vector>

#include "editor/sheetpage.h"
#include "storage/itemfiles.h"
#include "controls/wallclockedit.h"

class QPlainTextEdit;
class QPushButton;

namespace krx {

class CAgendaListCtrl;
class CInfoBox;

// One agenda entry: its text (never empty) and its time of day.
class CAgendaDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAgendaDlg(QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const;
    // The picker shows the time of day, then the day (which its drop-down
    // calendar changes); `time` is kept to the bit unless the user changes
    // it, which then holds seconds 0.
    void setTime(const OleDateTime& time);
    OleDateTime time() const;
    // The meeting's day: an entry on another day is saved only when the user
    // says so. None (invalid) asks nothing.
    void setMeetingDay(const OleDateTime& meeting);

    QPlainTextEdit* textEdit() const { return text_; }
    CWallClockEdit* timeEdit() const { return time_; }

    // Refuses an empty text (zero characters) by putting the focus back in
    // it, a time that cannot be read by leaving it marked, and an entry off
    // the meeting's day unless the user confirms it.
    void accept() override;

private:
    QPlainTextEdit* text_;
    CWallClockEdit* time_;
    OleDateTime opened_;
    QDateTime shown_;
    std::optional<QDate> meetingDay_;
};

// Where a new agenda entry starts: on the meeting's day, half an hour after
// the latest entry of the agenda (the time its end is taken to be), or at the
// meeting's start when there is none. An end past midnight starts the entry
// at the latest one's time instead. `meeting` not valid: now.
OleDateTime NewAgendaTime(const OleDateTime& meeting, const std::vector<AgendaItem>& agenda);

class CAgendaPage : public CSheetPage {
    Q_OBJECT
public:
    explicit CAgendaPage(CMeetingSheet& sheet);

    void Stage(MeetingChange& change) override;
    void Committed() override;
    bool isModified() const override { return modified_; }

    CAgendaListCtrl* list() const { return list_; }
    CInfoBox* infoBox() const { return info_; }
    QPushButton* addButton() const { return add_; }
    QPushButton* modButton() const { return mod_; }
    QPushButton* delButton() const { return del_; }

    void Add();
    void Mod();
    void Del();
    // The meeting moved by `seconds`: the times shown move with it, as the
    // store moved those on disk.
    void MeetingMoved(long long seconds);

protected:
    void Load() override;

private:
    void SortAndRefresh();
    void RefreshInfo();

    CAgendaListCtrl* list_;
    CInfoBox* info_;
    QPushButton* add_;
    QPushButton* mod_;
    QPushButton* del_;
    bool damaged_ = false;   // the file could only be read in part
    bool modified_ = false;  // the user changed the list
};

}  // namespace krx
