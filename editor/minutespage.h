#pragma once
// Step 5 of the meeting sheet: the minutes, and the dialog for one minute.
#include <QDialog>

#include "editor/sheetpage.h"

class QPlainTextEdit;

namespace krx {

class CMinutesListCtrl;

class CMinuteDlg : public QDialog {
    Q_OBJECT
public:
    explicit CMinuteDlg(QWidget* parent = nullptr);
    void setText(const QString& text);
    QString text() const;
    QPlainTextEdit* textEdit() const { return text_; }
    // Refuses an empty text (zero characters) by putting the focus back in it.
    void accept() override;

private:
    QPlainTextEdit* text_;
};

class CKrxPage : public CSheetPage {
    Q_OBJECT
public:
    explicit CKrxPage(CMeetingSheet& sheet);

    void Stage(MeetingChange& change) override;
    void Committed() override;
    bool isModified() const override { return modified_; }
    void OnSetActive() override;

    CMinutesListCtrl* list() const { return list_; }

    void Add();
    void Up();
    void Down();
    void Mod();
    void Del();

protected:
    void Load() override;

private:
    CMinutesListCtrl* list_;
    bool damaged_ = false;
    bool modified_ = false;
};

}  // namespace krx
