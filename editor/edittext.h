#pragma once
// Stored texts in the sheet's editors: a text the user left as shown keeps
// its stored bytes; a changed one is stored as UTF-8 with CR LF line breaks.
#include <QDateTime>
#include <QString>
#include <string>

class QDateTimeEdit;
class QPlainTextEdit;

namespace krx {

// What a multi-line editor shows for stored text (CR LF as one line break).
QString EditorText(const std::string& stored);
// The bytes to store for what an editor holds now.
std::string EditedText(const QString& now, const QString& shown, const std::string& stored);
// Puts a date into a picker without passing it through another time zone;
// an invalid date shows `fallback`.
void SetPickerDateTime(QDateTimeEdit* edit, const QDateTime& value, const QDateTime& fallback);

// A multi-line text box of the sheet: Enter starts a new line, lines wrap at
// the box's width, Tab moves on.
void SetUpMultiLineEdit(QPlainTextEdit* edit);

}  // namespace krx
