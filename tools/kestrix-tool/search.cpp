// kestrix-tool search: the meetings whose texts hold the given words, from
// the index in the cache folder, brought up to date with the folder first.
#include <QStringList>
#include <QTextStream>

#include <cerrno>
#include <cstring>
#include <limits>

#include <dirent.h>

#include "commands.h"
#include "output.h"
#include "search/searchindex.h"

namespace krx::tool {
namespace {

// "YYYY-MM-DD HH:MM" of the stored local time; empty without a valid date.
QString MinuteText(const OleDateTime& date) {
    const QString iso = IsoLocalDate(date);
    // Sixteen characters reach as far as the minutes, so "2024-03-05T14:30:00" becomes "2024-03-05
    // 14:30". An empty result is what HitJson later turns into null.
    return iso.isEmpty() ? iso : iso.left(16).replace('T', ' ');
}

// Bit f of the mask stands for search field f, and the names come out in bit order: 5, with bits 0
// and 2 set, gives the names of fields 0 and 2 with a comma between them. A mask of 0 gives an
// empty text.
QString FieldList(unsigned fields) {
    QStringList names;
    for (int f = 0; f < search::kFieldCount; ++f)
        if (fields & (1u << f)) names << QString::fromLatin1(search::FieldName(f).data(), static_cast<qsizetype>(search::FieldName(f).size()));
    return names.join(',');
}

QString HitJson(const search::Hit& hit) {
    QString fields;
    // Splitting an empty list would give one empty name, so empty parts are skipped and the array
    // stays [].
    for (const QString& name : FieldList(hit.fields).split(',', Qt::SkipEmptyParts))
        fields += (fields.isEmpty() ? "" : ", ") + JsonString(name);
    const QString date = MinuteText(hit.date);
    // The texts go into one arg() call because it fills the places in a single pass: a title
    // holding "%4" is kept as it stands, where chained calls would replace it.
    return QStringLiteral("{\"id\": %1, \"date\": %2, \"title\": %3, \"fields\": [%4]}")
        .arg(JsonString(ShownText(hit.id)), date.isEmpty() ? QStringLiteral("null") : JsonString(date),
             JsonString(ShownText(hit.title)), fields);
}

}  // namespace

// Builds the query in the form a user would type it: the arguments budget and "north wing" become
// budget "north wing". An argument that already holds a quote is passed on as it is, so that
// quotes are not nested.
QString SearchText(const QStringList& words) {
    QStringList parts;
    for (const QString& word : words) {
        // One argument holding blanks was quoted in the shell: its words
        // stand together, as a phrase typed in quotes does.
        const bool phrase = word.contains(' ') && !word.contains('"');
        parts << (phrase ? '"' + word + '"' : word);
    }
    return parts.join(' ');
}

int SearchCommand(const QString& dir, const QStringList& words, bool json, QTextStream& out, QTextStream& err) {
    const std::string folder = FileNameBytes(dir);
    // The folder is opened only to learn whether it can be read, so that a wrong path ends as a
    // usage error before an index is opened for it.
    if (DIR* handle = ::opendir(folder.c_str())) {
        ::closedir(handle);
    } else {
        err << "kestrix-tool: cannot read " << EscapedArgument(dir) << ": " << QString::fromLocal8Bit(std::strerror(errno))
            << '\n';
        return Usage;
    }
    search::SearchIndex index(search::IndexPathFor(folder, search::DefaultCacheFolder()));
    // A note does not stop the search. It goes to err, which keeps the JSON on out parseable.
    if (!index.note().empty()) err << "kestrix-tool: " << QString::fromStdString(index.note()) << '\n';
    if (!index.Sync(folder, {}, search::SearchIndex::Check::FolderFirst)) {
        err << "kestrix-tool: the search index of " << EscapedArgument(dir) << " cannot be brought up to date\n";
        return Failed;
    }
    const search::SearchResults results =
        index.Search(SearchText(words).toStdString(), std::numeric_limits<std::size_t>::max());
    if (results.failed) {
        err << "kestrix-tool: the search index of " << EscapedArgument(dir) << " cannot be read\n";
        return Failed;
    }
    // Nothing is written to out before this point, so the failures above leave no half-open array
    // behind.
    if (json) out << '[';
    bool first = true;
    for (const search::Hit& hit : results.hits) {
        if (json) {
            out << (first ? "\n  " : ",\n  ") << HitJson(hit);
        } else {
            out << EscapedName(hit.id) << '\t' << MinuteText(hit.date) << '\t' << EscapedName(hit.title) << '\t'
                << FieldList(hit.fields) << '\n';
        }
        first = false;
    }
    // Without hits the bracket closes at once as "[]"; otherwise it gets a line of its own.
    // Finding nothing still counts as Ok.
    if (json) out << (first ? "]\n" : "\n]\n");
    return Ok;
}

}  // namespace krx::tool
