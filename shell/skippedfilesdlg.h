#pragma once
// The notice about meeting files a load skipped: a short summary always, the
// whole list on demand in a scrolling area, never taller than the screen
// however many files there are.
#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace krx {

class CSkippedFilesDlg : public QDialog {
    Q_OBJECT
public:
    // `warning` false shows the information icon (a report of work done).
    CSkippedFilesDlg(const QString& summary, const QString& details, QWidget* parent = nullptr,
                     bool warning = true);

    QLabel* summaryLabel() const { return summary_; }
    QPlainTextEdit* detailsView() const { return details_; }
    QPushButton* detailsButton() const { return toggle_; }
    QPushButton* okButton() const { return ok_; }

    void ShowDetails(bool show);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FitScreen();

    QLabel* summary_;
    QPlainTextEdit* details_;
    QPushButton* toggle_;
    QPushButton* ok_;
};

}  // namespace krx
