#pragma once
// The read-only box under an item list that shows the current item's whole
// text, line breaks included, on a background colour of its own.
#include <QPlainTextEdit>

namespace krx {

class CInfoBox : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit CInfoBox(QWidget* parent = nullptr) : QPlainTextEdit(parent) {
        setReadOnly(true);
        setTabChangesFocus(true);
        setFocusPolicy(Qt::ClickFocus);  // nothing to do there with the keyboard
    }
    void SetBackgroundColor(const QColor& color) {
        QPalette pal = palette();
        for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            pal.setColor(group, QPalette::Base, color);
        setPalette(pal);
    }
};

}  // namespace krx
