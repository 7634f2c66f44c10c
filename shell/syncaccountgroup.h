#pragma once
// The "Synchronization" group of the Preferences dialog: the calendar
// collection's address, the user name, the password and a Test Connection
// button that says what it found, and whether to synchronize every N
// minutes while the program runs.
#include <QGroupBox>

class QCheckBox;
class QLabel;
class QSpinBox;
class QLineEdit;
class QPushButton;

namespace krx {

class CSyncAccountGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit CSyncAccountGroup(QWidget* parent = nullptr);

    void SetAccount(const QString& url, const QString& user, const QString& password);
    QString url() const;
    QString user() const;
    QString password() const;
    // Minutes between two synchronizations while the program runs; 0 off.
    void SetInterval(int minutes);
    int interval() const;

    // Lists the collection with what the fields say and shows the answer.
    void TestConnection();
    QString connectionText() const;

    QLineEdit* urlField() const { return url_; }
    QLineEdit* userField() const { return user_; }
    QLineEdit* passwordField() const { return password_; }
    QPushButton* testButton() const { return test_; }
    QCheckBox* intervalCheck() const { return every_; }
    QSpinBox* intervalField() const { return minutes_; }

private:
    QLineEdit* url_;
    QLineEdit* user_;
    QLineEdit* password_;
    QPushButton* test_;
    QLabel* found_;
    QCheckBox* every_;
    QSpinBox* minutes_;
};

}  // namespace krx
