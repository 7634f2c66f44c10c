/*
 * Turns stored text into what an editor shows and back, and prepares date pickers and multi-line
 * boxes.
 */
#include "editor/edittext.h"

#include <QDateTimeEdit>
#include <QPlainTextEdit>

#include "controls/text.h"

namespace krx {

QString EditorText(const std::string& stored) {
    QString text = DisplayText(stored);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

std::string EditedText(const QString& now, const QString& shown, const std::string& stored) {
    // Equal text returns the stored bytes themselves, so nothing is lost by decoding and encoding
    // them again.
    if (now == shown) return stored;
    QString text = now;
    // Folding to LF first keeps an existing CR LF from becoming CR CR LF.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return StoredText(text);
}

void SetPickerDateTime(QDateTimeEdit* edit, const QDateTime& value, const QDateTime& fallback) {
    const QDateTime shown = value.isValid() ? value : fallback;
    // The edit converts a value to its own time spec, so the spec is set before the value.
    if (shown.timeSpec() == Qt::UTC || shown.timeSpec() == Qt::LocalTime) edit->setTimeSpec(shown.timeSpec());
    edit->setDateTime(shown);
}

void SetUpMultiLineEdit(QPlainTextEdit* edit) {
    edit->setTabChangesFocus(true);
    edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

}  // namespace krx
