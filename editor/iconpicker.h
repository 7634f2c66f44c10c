#pragma once
// "Select Meeting Icon": the 72 meeting icons, the current one marked.
#include <QDialog>

class QListWidget;

namespace krx {

class CIconPickerDlg : public QDialog {
    Q_OBJECT
public:
    explicit CIconPickerDlg(int iconIndex, QWidget* parent = nullptr);

    // The preselected icon on entry; after OK the chosen one (the icon last
    // clicked, or the preselected one when none was).
    int iconIndex() const { return icon_; }
    QListWidget* list() const { return list_; }

    void accept() override;

private:
    int icon_;
    QListWidget* list_;
};

}  // namespace krx
