#pragma once
#include <QDialog>

namespace krx {

// "About Kestrix": one picture that covers the dialog; a click on it closes
// the dialog with OK, Escape and the close box with Cancel.
class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);
};

}  // namespace krx
