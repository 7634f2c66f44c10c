#pragma once
// A line edit painted on a background colour of its own choosing; read-only
// edits keep that colour instead of the platform's greyed look.
#include <QColor>
#include <QLineEdit>

namespace krx {

class CColorEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CColorEdit(QWidget* parent = nullptr);
    void SetBackgroundColor(const QColor& color);
    QColor backgroundColor() const { return background_; }

private:
    QColor background_{255, 255, 255};
};

}  // namespace krx
