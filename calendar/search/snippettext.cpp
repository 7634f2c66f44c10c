/*
 * Turns a hit's field bits and its marked-up snippet into display text. SnippetField picks the one
 * field to show, and the label and the list of other fields both build on that choice, so they
 * agree with each other. SnippetRuns splits the snippet at its mark bytes, and PlainSnippet joins
 * the same runs again.
 */
#include "calendar/search/snippettext.h"

#include <QStringList>

namespace krx {

QString FoundInText(unsigned fields) {
    QStringList labels;
    for (int f = 0; f < search::kFieldCount; ++f) {
        // Bit f stands for field f, so the labels come out in field order whatever matched first.
        if (!(fields & (1u << f))) continue;
        const std::string_view label = search::FieldLabel(f);
        labels << QString::fromLatin1(label.data(), static_cast<qsizetype>(label.size()));
    }
    return labels.join(QStringLiteral(", "));
}

QString SnippetLabel(const search::Hit& hit) {
    const int field = SnippetField(hit);
    return field < 0 ? QString() : FoundInText(1u << field);
}

QString OtherFieldsText(const search::Hit& hit) {
    const int field = SnippetField(hit);
    // Clears the shown field's bit, so that no label appears twice.
    return FoundInText(field < 0 ? hit.fields : hit.fields & ~(1u << field));
}

int SnippetField(const search::Hit& hit) {
    for (int f = search::Title + 1; f < search::kFieldCount; ++f)
        if (hit.fields & (1u << f)) return f;
    return hit.fields & (1u << search::Title) ? search::Title : -1;
}

std::vector<SnippetRun> SnippetRuns(const std::string& snippet) {
    std::vector<SnippetRun> runs;
    std::string piece;
    bool marked = false;
    // Ends a run with the mark state it was read under, so it must run before `marked` changes.
    // Empty pieces give no run.
    auto flush = [&] {
        if (!piece.empty()) runs.push_back({QString::fromUtf8(piece), marked});
        piece.clear();
    };
    for (char c : snippet) {
        if (c == search::kMarkOpen || c == search::kMarkClose) {
            flush();
            marked = c == search::kMarkOpen;
        } else if (c == '\n') {
            piece += " \xC2\xB7 ";
        } else if (c == '\r' || c == '\t') {
            piece += ' ';
        } else {
            piece += c;
        }
    }
    // The text after the last mark has nothing behind it to end it.
    flush();
    return runs;
}

QString PlainSnippet(const std::string& snippet) {
    QString text;
    for (const SnippetRun& run : SnippetRuns(snippet)) text += run.text;
    return text;
}

}  // namespace krx
