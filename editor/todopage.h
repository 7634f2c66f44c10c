#pragma once
// Step 3 of the meeting sheet: the todos, and the dialog for one todo.
#include <QDialog>

#include "editor/sheetpage.h"
#include "storage/itemfiles.h"

class QCheckBox;
class QComboBox;
class QPlainTextEdit;
class QPushButton;

namespace krx {

class CInfoBox;
class CTodoListCtrl;

class CTodoDlg : public QDialog {
    Q_OBJECT
public:
    explicit CTodoDlg(QWidget* parent = nullptr);

    // Puts text, priority and done flag into the controls; a priority out
    // of range selects no entry, and OK then waits for one to be chosen.
    void setTodo(const QString& text, int priority, int done);
    QString text() const;
    int priority() const { return priority_; }
    int done() const;

    QPlainTextEdit* textEdit() const { return text_; }
    QComboBox* priorityBox() const { return priorityBox_; }
    QCheckBox* doneBox() const { return done_; }

    void accept() override;

private:
    QPlainTextEdit* text_;
    QComboBox* priorityBox_;
    QCheckBox* done_;
    int priority_ = Medium;
};

class CTodoPage : public CSheetPage {
    Q_OBJECT
public:
    explicit CTodoPage(CMeetingSheet& sheet);

    void Stage(MeetingChange& change) override;
    void Committed() override;
    bool isModified() const override { return modified_; }

    CTodoListCtrl* list() const { return list_; }
    CInfoBox* infoBox() const { return info_; }
    int sortCode() const { return sortCode_; }

    void SortWith(int code);
    // The todo at `index` in the file is the current row once the page loads.
    void setSelectOnLoad(int index) { selectOnLoad_ = index; }
    void Add();
    void Mod();
    void Del();
    void Up();
    void Down();

protected:
    void Load() override;

private:
    void RefreshInfo();

    CTodoListCtrl* list_;
    CInfoBox* info_;
    int sortCode_;
    int selectOnLoad_ = -1;
    bool damaged_ = false;
    bool modified_ = false;
};

}  // namespace krx
