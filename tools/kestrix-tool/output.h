#pragma once
// Turning stored bytes into printable text for the tool.
#include <QString>
#include <string>
#include <string_view>

#include "storage/meeting.h"

namespace krx::tool {

// UTF-8 when the bytes are valid UTF-8, otherwise Windows-1252.
QString ShownText(std::string_view bytes);

// A file name on one line: shown like ShownText, with backslashes and every
// control character escaped the way JSON escapes them, so that a name can
// neither start a new report line nor send codes to the terminal.
QString EscapedName(std::string_view bytes);

// A command-line argument echoed in a message, escaped as EscapedName does:
// what the user typed is data too.
QString EscapedArgument(const QString& argument);

// A command-line argument as the bytes of a file name.
std::string FileNameBytes(const QString& argument);

// A JSON string literal (quotes included) for `text`.
QString JsonString(const QString& text);

// "yyyy-MM-ddTHH:mm:ss" of the stored local time; empty when the date has
// no valid calendar fields.
QString IsoLocalDate(const OleDateTime& date);

// One meeting as a JSON object with the keys in a fixed order.
QString MeetingJson(const MeetingRecord& record);

// The columns `text` takes on a terminal: two for wide (East Asian) and
// emoji characters, none for combining marks and zero-width characters, one
// for every other character.
int DisplayWidth(const QString& text);

// `text` on one line, cut to `width` terminal columns (with an ellipsis).
QString TableCell(const QString& text, int width);
// `text` padded with blanks to `width` terminal columns.
QString PadToWidth(const QString& text, int width);

}  // namespace krx::tool
