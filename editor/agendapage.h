#pragma once
// Step 2 of the meeting sheet: the agenda, and the dialog for one entry.
#include <QDialog>
#include <QDateTime>

#include "editor/sheetpage.h"
#include "storage/itemfiles.h"

class QDateTimeEdit;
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
    // The picker shows hour and minute; the rest of `time` is kept unless the
    // user changes the time, which then holds seconds 0.
    void setTime(const OleDateTime& time);
    OleDateTime time() const;

    QPlainTextEdit* textEdit() const { return text_; }
    QDateTimeEdit* timeEdit() const { return time_; }

    // Refuses an empty text (zero characters) by putting the focus back in it.
    void accept() override;

private:
    QPlainTextEdit* text_;
    QDateTimeEdit* time_;
    OleDateTime opened_;
    QDateTime shown_;
};

class CAgendaPage : public CSheetPage {
    Q_OBJECT
public:
    explicit CAgendaPage(CMeetingSheet& sheet);

    void Stage(MeetingChange& change) override;
    void Committed() override;

    CAgendaListCtrl* list() const { return list_; }
    CInfoBox* infoBox() const { return info_; }
    QPushButton* addButton() const { return add_; }
    QPushButton* modButton() const { return mod_; }
    QPushButton* delButton() const { return del_; }

    void Add();
    void Mod();
    void Del();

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
