/*
 * Keeps the sync state in one text file: a header line, tab-separated lines tagged url, token, m
 * for a meeting and x for an ignored resource, then a closing end line. EncodeSyncState and
 * DecodeSyncState mirror each other, and escaping keeps field contents from being taken for
 * separators. SaveSyncState and LoadSyncState move those bytes to and from the folder. HashFiles
 * stands apart: it makes the fingerprint by which the sync tells whether a meeting's files
 * changed.
 */
#include "syncstate.h"

#include <QCryptographicHash>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "storage/filecommit.h"

namespace krx::sync {

namespace {

constexpr std::string_view kHeader = "kestrix-sync 1";

// Fields are tab-separated; a tab, a line break or '%' inside one is
// written as %09, %0A or %25.
std::string Escaped(std::string_view text) {
    std::string out;
    for (char c : text) {
        // '%' is escaped as well, so a literal "%09" in a text goes out as "%2509" and does not
        // come back as a tab.
        if (c == '\t') out += "%09";
        else if (c == '\n') out += "%0A";
        else if (c == '\r') out += "%0D";
        else if (c == '%') out += "%25";
        else out += c;
    }
    return out;
}

std::string Unescaped(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            const std::string_view code = text.substr(i + 1, 2);
            if (code == "09") out += '\t';
            else if (code == "0A") out += '\n';
            else if (code == "0D") out += '\r';
            else if (code == "25") out += '%';
            else out += text.substr(i, 3);
            // Steps over the two code characters; decoded output is not looked at again, so
            // "%2509" gives "%09".
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::vector<std::string> Fields(std::string_view line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t tab = line.find('\t', start);
        // Split first, unescape after: the other way round, a tab inside a field would cut it in
        // two. Empty fields are kept, as DecodeSyncState checks the count.
        fields.push_back(Unescaped(line.substr(start, tab == std::string_view::npos ? line.npos : tab - start)));
        if (tab == std::string_view::npos) break;
        start = tab + 1;
    }
    return fields;
}

}  // namespace

std::string EncodeSyncState(const SyncState& state) {
    std::string out(kHeader);
    out += "\nurl\t" + Escaped(state.url) + "\ntoken\t" + Escaped(state.token) + '\n';
    for (const auto& [id, r] : state.records) {
        out += "m\t" + Escaped(id);
        // This order must match the SyncRecord initialiser in DecodeSyncState; with the tag and
        // the id, these eight make up its ten fields.
        for (const std::string* field : {&r.uid, &r.path, &r.etag, &r.hash, &r.pendingEtag, &r.pendingHash,
                                         &r.copyId, &r.copyHash}) {
            out += '\t' + Escaped(*field);
        }
        out += '\n';
    }
    for (const auto& [path, etag] : state.ignored) out += "x\t" + Escaped(path) + '\t' + Escaped(etag) + '\n';
    out += "end\n";
    return out;
}

bool DecodeSyncState(std::string_view bytes, SyncState& state) {
    state = {};
    // Filled aside, so that a file that fails halfway leaves `state` empty, not half read.
    SyncState read;
    std::size_t start = 0;
    bool header = false, ended = false;
    while (start < bytes.size()) {
        const std::size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos || ended) return false;  // cut short, or bytes after the end
        const std::string_view line = bytes.substr(start, end - start);
        start = end + 1;
        if (!header) {
            if (line != kHeader) return false;
            header = true;
            continue;
        }
        if (line == "end") {
            ended = true;
            continue;
        }
        const std::vector<std::string> f = Fields(line);
        if (f[0] == "url" && f.size() == 2) {
            read.url = f[1];
        } else if (f[0] == "token" && f.size() == 2) {
            read.token = f[1];
        } else if (f[0] == "m" && f.size() == 10 && IsStorableMeetingId(f[1])) {
            read.records[f[1]] = SyncRecord{f[2], f[3], f[4], f[5], f[6], f[7], f[8], f[9]};
        } else if (f[0] == "x" && f.size() == 3) {
            read.ignored[f[1]] = f[2];
        } else {
            return false;
        }
    }
    // Catches a file cut exactly at a line break, which the check for an unfinished line cannot
    // see.
    if (!ended) return false;
    state = std::move(read);
    return true;
}

SyncState LoadSyncState(const std::string& directory, std::string* error) {
    SyncState state;
    const std::string path = directory + '/' + std::string(kSyncStateFileName);
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        // A missing file is not reported: a first sync simply starts from an empty state.
        if (errno != ENOENT && error) *error = std::strerror(errno);
        return state;
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (!DecodeSyncState(bytes.str(), state) && error) *error = "the sync state is damaged";
    return state;
}

StoreStatus SaveSyncState(const std::string& directory, const SyncState& state) {
    const std::string path = directory + '/' + std::string(kSyncStateFileName);
    std::string temp, error;
    if (!StageBytes(path, EncodeSyncState(state), temp, &error)) return StoreStatus{false, path, error};
    // On POSIX systems rename replaces the old file in one step, so a kill leaves either the old
    // state or the new one.
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        StoreStatus failed{false, path, std::strerror(errno)};
        std::remove(temp.c_str());
        return failed;
    }
    SyncFolderOf(path);
    return StoreStatus{true, path, {}};
}

std::string HashFiles(const MeetingFiles& files) {
    if (!files.meeting) return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // "ab" and "c" go in as "2:ab1:c", but "a" and "bc" as "1:a2:bc". A missing file adds "-" and
    // an empty one "0:", so these differ too.
    auto add = [&hash](const std::optional<std::string>& file) {
        // The length first, so that where one file ends is part of the hash.
        const std::string length = file ? std::to_string(file->size()) + ':' : std::string("-");
        hash.addData(QByteArrayView(length.data(), static_cast<qsizetype>(length.size())));
        if (file) hash.addData(QByteArrayView(file->data(), static_cast<qsizetype>(file->size())));
    };
    add(files.meeting);
    for (const std::optional<std::string>& item : files.items) add(item);
    // 40 hex digits are the first 160 of the 256 bits. Another length would match no recorded
    // hash, and unchanged meetings would look changed.
    return hash.result().toHex().left(40).toStdString();
}

}  // namespace krx::sync
