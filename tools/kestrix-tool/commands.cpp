/*
 * Lists a folder's meetings, checks its files for damage, and holds the loading and lookup steps
 * that other commands share. A listing goes through the store: LoadFolder fills it and reports
 * what was skipped, ListedMeetings puts pointers into its map in order, and a table or JSON is
 * printed from them. The check reads the folder itself and decodes each file's bytes, so it can
 * name every file that fails. Results go to `out` and troubles with the folder or the id to `err`,
 * while the return value becomes the exit status.
 */
#include "commands.h"

#include <QStringList>
#include <QTextStream>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>

#include "output.h"
#include "storage/archive.h"
#include "storage/filecommit.h"
#include "storage/itemfiles.h"
#include "storage/meetingstore.h"

namespace krx::tool {
namespace {

void PrintTable(const std::vector<Listed>& listed, QTextStream& out) {
    struct Column { QString title; int width; };
    const Column columns[] = {{"Id", 16}, {"Date", 19}, {"Title", 30}, {"Venue", 20}, {"Presided by", 20}};
    // Two blanks are added to each width, so an id padded to 18 columns puts the date at the 19th.
    // The last cell is left unpadded to avoid trailing blanks.
    auto row = [&](const QStringList& cells) {
        QString line;
        for (int i = 0; i < cells.size(); ++i) {
            const QString cell = TableCell(cells[i], columns[i].width);
            // Padded by the columns the text takes on screen, not its length,
            // so that wide characters keep the next column in line.
            line += i + 1 < cells.size() ? PadToWidth(cell, columns[i].width + 2) : cell;
        }
        out << line << '\n';
    };
    row({"Id", "Date", "Title", "Venue", "Presided by"});
    for (const Listed& l : listed) {
        const MeetingRecord& r = *l.record;
        QString date = IsoLocalDate(r.date).replace('T', ' ');
        // An empty text means there is no date to show. With a one-digit status the substitute is
        // 19 characters long, just the width of the column.
        if (date.isEmpty()) date = QStringLiteral("(no date, status %1)").arg(r.date.rawStatus());
        row({ShownText(l.key), date, ShownText(r.title), ShownText(r.venue), ShownText(r.presidedBy)});
    }
    out << listed.size() << (listed.size() == 1 ? " meeting" : " meetings") << '\n';
}

// Which item file kind a name belongs to, if any.
bool ItemKindOf(const std::string& name, ItemKind& kind) {
    // The name must be longer than prefix and extension together, so something has to stand
    // between them. That also keeps the subtraction below from wrapping around. Case counts here,
    // unlike in IsMeetingFile, and `kind` is left alone when nothing matches.
    for (const ItemKind k : {ItemKind::Agenda, ItemKind::Attendees, ItemKind::Minutes, ItemKind::Todos}) {
        const std::string_view prefix = ItemPrefix(k), extension = ItemExtension(k);
        if (name.size() > prefix.size() + extension.size() && name.compare(0, prefix.size(), prefix) == 0 &&
            name.compare(name.size() - extension.size(), extension.size(), extension) == 0) {
            kind = k;
            return true;
        }
    }
    return false;
}

// Only the name is judged, so a directory called "old.MTG" passes too; CheckCommand sorts those
// out with stat. The cast to unsigned char is needed because tolower is undefined for negative
// values.
bool IsMeetingFile(const std::string& name) {
    if (name.size() < 4) return false;
    std::string ext = name.substr(name.size() - 4);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".mtg";
}

// Why an item file's bytes are not a complete list; empty when they are.
std::string CheckItemBytes(ItemKind kind, std::string_view bytes) {
    // Attendees and minutes are both plain lists of strings and share a decoder.
    switch (kind) {
        case ItemKind::Agenda: return DecodeAgenda(bytes).error;
        case ItemKind::Attendees:
        case ItemKind::Minutes: return DecodeStrings(bytes).error;
        case ItemKind::Todos: return DecodeTodos(bytes).error;
    }
    return {};
}

// The folder the program makes inside the one the user picks.
const char kMeetingFilesFolder[] = "Meeting Files";

// A folder that can't be opened counts as holding none, so a missing inner folder simply gives no
// hint.
bool HoldsMeetingFiles(const std::string& folder) {
    DIR* handle = ::opendir(folder.c_str());
    if (!handle) return false;
    bool found = false;
    while (const dirent* entry = ::readdir(handle)) {
        if (IsMeetingFile(entry->d_name)) {
            found = true;
            break;
        }
    }
    ::closedir(handle);
    return found;
}

// The folder the user picked holds the program's "Meeting Files" folder,
// not the meetings themselves: say where they are.
void HintMeetingFilesFolder(const QString& dir, QTextStream& err) {
    const std::string inner = FileNameBytes(dir) + "/" + kMeetingFilesFolder;
    if (!HoldsMeetingFiles(inner)) return;
    err << "kestrix-tool: " << EscapedArgument(dir) << " holds no meeting files; they are in its \""
        << kMeetingFilesFolder << "\" folder: " << EscapedName(inner) << '\n';
    err.flush();
}

}  // namespace

std::vector<Listed> ListedMeetings(const MeetingMap& map, bool byDate) {
    std::vector<Listed> listed;
    listed.reserve(map.size());
    map.forEach([&](std::string_view key, const MeetingRecord& r) { listed.push_back({key, &r}); });
    if (byDate) {
        // Two meetings without a valid date compare as equal, which the sort needs for a
        // consistent order and which leaves them in map order. For the 15th, no date and the 3rd,
        // the result is the 3rd, the 15th, no date.
        std::stable_sort(listed.begin(), listed.end(), [](const Listed& a, const Listed& b) {
            const bool aValid = a.record->date.parts().has_value(), bValid = b.record->date.parts().has_value();
            if (aValid != bValid) return aValid;
            return aValid && a.record->date.compare(b.record->date) < 0;
        });
    }
    return listed;
}

FoundMeeting FindMeeting(MeetingStore& store, const QString& dir, const QString& id, QTextStream& err) {
    const std::string meetingId = FileNameBytes(id);
    // The id becomes part of file names, so it is refused before the folder is touched.
    if (!IsSafeMeetingId(meetingId)) {
        err << "kestrix-tool: " << EscapedArgument(id) << " cannot be a meeting id (it must not name another file)\n";
        return {{}, Usage};
    }
    if (!LoadFolder(store, dir, err)) return {{}, Usage};
    // Item files are named after the trimmed id, so a padded one would
    // otherwise show another meeting's lists under a blank header.
    FoundMeeting found{store.Lookup(meetingId), Ok};
    // A blank record is how a failed lookup shows. Callers test for it first and then return
    // `exitCode`.
    if (found.record.isBlank()) {
        err << "kestrix-tool: no meeting " << EscapedArgument(id) << " in " << EscapedArgument(dir) << '\n';
        found.exitCode = Failed;
    }
    return found;
}

bool LoadFolder(MeetingStore& store, const QString& dir, QTextStream& err) {
    store.LoadAll();
    // Only a folder that can't be read ends the load; single files that were skipped are named and
    // the rest is used.
    if (!store.loadError().empty()) {
        err << "kestrix-tool: cannot read " << EscapedArgument(dir) << ": " << QString::fromLocal8Bit(store.loadError())
            << '\n';
        return false;
    }
    for (const SkippedFile& skipped : store.skippedFiles()) {
        err << "skipped " << EscapedName(skipped.fileName) << ": " << QString::fromStdString(skipped.reason) << '\n';
    }
    // A skipped file shows that this is a folder of meetings after all, so the hint is given only
    // when nothing was loaded or skipped.
    if (store.map().empty() && store.skippedFiles().empty()) HintMeetingFilesFolder(dir, err);
    // Sends the warnings out before the caller prints its results.
    err.flush();
    return true;
}

int ListCommand(const QString& dir, bool json, bool byDate, QTextStream& out, QTextStream& err) {
    const std::string folder = FileNameBytes(dir);
    // The lambda refers to `folder`, which must therefore outlive the store.
    MeetingStore store([&] { return folder; });
    if (!LoadFolder(store, dir, err)) return Usage;
    const std::vector<Listed> listed = ListedMeetings(store.map(), byDate);
    if (!json) {
        PrintTable(listed, out);
        return Ok;
    }
    out << '[';
    bool first = true;
    for (const Listed& l : listed) {
        // The separator goes in front of each record, so no comma follows the last one, and an
        // empty folder prints "[]".
        out << (first ? "\n  " : ",\n  ") << MeetingJson(*l.record);
        first = false;
    }
    out << (first ? "]\n" : "\n]\n");
    return Ok;
}

int CheckCommand(const QString& dir, QTextStream& out, QTextStream& err) {
    const std::string folder = FileNameBytes(dir);
    std::vector<std::string> names;
    {
        DIR* handle = ::opendir(folder.c_str());
        if (!handle) {
            err << "kestrix-tool: cannot read " << EscapedArgument(dir) << ": "
                << QString::fromLocal8Bit(std::strerror(errno)) << '\n';
            return Usage;
        }
        while (const dirent* entry = ::readdir(handle)) names.emplace_back(entry->d_name);
        ::closedir(handle);
    }
    // readdir gives no fixed order; sorting makes the output the same from run to run.
    std::sort(names.begin(), names.end());
    // The check goes on after the hint, since item files may lie here without any meeting file.
    if (std::none_of(names.begin(), names.end(), IsMeetingFile)) HintMeetingFilesFolder(dir, err);
    int problems = 0;
    // Each call counts as damage and so decides the exit status. The line for a stale file is
    // printed without it.
    auto report = [&](const std::string& name, const std::string& reason) {
        out << EscapedName(name) << ": " << QString::fromStdString(reason) << '\n';
        ++problems;
    };
    // Leftovers of interrupted saves: listed, but they hold no meeting data
    // and the program removes them at its next load, so they are no damage.
    std::vector<std::string> stale = StaleTemporaryFiles(folder);
    for (const std::string& name : names) {
        // The binary search relies on StaleTemporaryFiles giving its names in ascending order.
        if (std::binary_search(stale.begin(), stale.end(), name)) {
            out << EscapedName(name) << ": stale temporary file left by an interrupted save\n";
            continue;
        }
        ItemKind kind{};
        const bool meeting = IsMeetingFile(name);
        // `kind` is filled in only when the name is not a meeting's, so it may be used only in the
        // item branch below. Other names, "." and ".." among them, are passed over.
        if (!meeting && !ItemKindOf(name, kind)) continue;
        const std::string path = folder + "/" + name;
        struct stat info{};
        // stat follows links, so a link to a regular file is read like the file. Pipes and devices
        // are reported before the read, which could otherwise wait forever. If stat itself fails,
        // the read below is left to give the reason.
        if (::stat(path.c_str(), &info) == 0) {
            if (S_ISDIR(info.st_mode)) continue;
            if (!S_ISREG(info.st_mode)) {
                report(name, "not a regular file, cannot be read");
                continue;
            }
        }
        std::string bytes;
        int error = 0;
        if (!ReadWholeFile(path, bytes, &error)) {
            // EFBIG marks a file over the size limit. The shift by 20 turns bytes into megabytes:
            // 67108864 would print as 64.
            report(name, error == EFBIG ? "damaged: larger than " + std::to_string(kMaxStoredFileBytes >> 20) +
                                              " MB, more than any meeting or item file holds; not read"
                                        : std::string("cannot be read: ") + std::strerror(error));
            continue;
        }
        if (meeting) {
            // Bytes that end too early make the decoder throw. Catching it inside the loop lets
            // the remaining files be checked.
            try {
                const MeetingRecord record = DecodeMeeting(bytes);
                if (!IsStorableMeetingId(record.id)) report(name, "unsafe meeting id, not loaded");
            } catch (const ArchiveEndOfFile& e) {
                report(name, std::string("damaged meeting file: ") + e.what());
            }
        } else {
            const std::string reason = CheckItemBytes(kind, bytes);
            if (!reason.empty()) report(name, "damaged item file: " + reason);
        }
    }
    // One problem or many give the same status, and stale files alone still give Ok.
    return problems ? Damaged : Ok;
}

}  // namespace krx::tool
