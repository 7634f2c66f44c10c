#pragma once
// Stands in for a mode control that is not built yet: it takes the same
// set-up and fill calls and shows the mode's name faintly.
#include <QString>
#include <QWidget>
#include <string>

#include "calendar/modeview.h"
#include "storage/oledate.h"

namespace krx {

class CModePlaceholder : public QWidget, public CModeView {
    Q_OBJECT
public:
    CModePlaceholder(const QString& name, QWidget* parent = nullptr);

    QWidget* widget() override { return this; }
    void SetUp() override { setUp_ = true; }
    void Show(const OleDateTime& date, const std::string& meetingId) override;

    QString name() const { return name_; }
    bool isSetUp() const { return setUp_; }
    int fillCount() const { return fills_; }
    const OleDateTime& shownDate() const { return date_; }
    const std::string& shownMeetingId() const { return meetingId_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString name_;
    bool setUp_ = false;
    int fills_ = 0;
    OleDateTime date_;
    std::string meetingId_;
};

}  // namespace krx
