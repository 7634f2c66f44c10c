#pragma once
// The meeting as one self-contained HTML page: the styles in the page, the
// picture embedded by the caller, readable in any browser without the program.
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

// `text` with &, <, >, " and ' written as references, and line breaks as <br />.
std::string HtmlText(std::string_view text);

}  // namespace krx
