#pragma once
// The texts of a search result's last column: where the words matched and a
// piece of one field with the matched words marked. Shared by the model,
// the delegate that paints it and the accessible text.
#include <QString>

#include <vector>

#include "search/searchindex.h"

namespace krx {

struct SnippetRun {
    QString text;
    bool marked = false;
};

// "Title, Agenda": the labels of the matched fields, in field order.
QString FoundInText(unsigned fields);
// The label of the field whose snippet is shown, and the others matched
// ("Agenda", "Title, Attendees"), empty when there are none.
QString SnippetLabel(const search::Hit& hit);
QString OtherFieldsText(const search::Hit& hit);
// The field whose snippet is shown: the first matched one other than the
// title (which has a column of its own), else the title; -1 for none.
int SnippetField(const search::Hit& hit);
// A snippet's runs of plain and marked text; line breaks between entries
// become " · ", so that the snippet stays on one line.
std::vector<SnippetRun> SnippetRuns(const std::string& snippet);
// The snippet without marks (what a screen reader says).
QString PlainSnippet(const std::string& snippet);

}  // namespace krx
