#pragma once
// The meeting as one self-contained HTML page: the styles in the page, the
// picture embedded by the caller, readable in any browser without the program.
#include <functional>
#include <string>
#include <string_view>

#include "document/exportdocument.h"

namespace krx {

// `iconSource` is what the heading picture's src holds (a data: address of
// the meeting's icon, or a name the caller resolves); no picture when empty.
// The page is also well-formed XML, so stricter readers take it too.
// `ListForm::Rows` writes the attendees and minutes as two-column tables (the
// bullet or number, then the item) instead of <ul> and <ol>: for the PDF,
// whose rich-text engine renumbers and re-lays a whole list for each item
// added, so that a long list costs the square of its length.
enum class ListForm { Lists, Rows };
std::string ExportHtml(const MeetingExport& meeting, std::string_view iconSource,
                       ListForm lists = ListForm::Lists);

// The page in pieces, for a reader that lays it out a stretch at a time:
// the page's head (up to and with <body>), then the body, appended to `out`
// with the place of each piece in it told to `mark` (every table's opening,
// head row, each of its rows and its closing apart, the text between
// tables as one piece, which may be empty), then the tail. Joined they
// are ExportHtml's page.
enum class HtmlPiece { Text, TableOpen, TableHead, Row, TableClose };
using HtmlPieceMark = std::function<void(HtmlPiece, std::size_t begin, std::size_t end)>;
std::string ExportHtmlHead(const MeetingExport& meeting);
void ExportHtmlPieces(const MeetingExport& meeting, std::string_view iconSource, ListForm lists, std::string& out,
                      const HtmlPieceMark& mark);
inline constexpr std::string_view kExportHtmlTail = "</body>\n</html>\n";

// `text` with &, <, >, " and ' written as references, and line breaks as <br />.
std::string HtmlText(std::string_view text);

}  // namespace krx
