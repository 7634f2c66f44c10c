#include "document/icalwriter.h"

#include <array>
#include <utility>

namespace krx {

// Why this is written here and not left to libical: libical turns only a
// whole property into text, from a copy of its value, through a buffer of
// the escaped value, one of the whole line and one of the folded line (and
// a few allocations per property besides). For a meeting with tens of
// thousands of entries and its files in base64 that was most of the
// export's time, and several times the files' size in memory; libical has
// no call that writes a property to a stream or takes its value in pieces.
// So the two steps it does on the way are done here the same way: the
// escaping of a value's characters and the folding of a line. The tests
// hold both against libical's own output.

namespace {

constexpr std::size_t kMaxLine = 75;  // libical's limit, the "\r\n " of a fold included

}  // namespace

ICalWriter::ICalWriter(ExportSink sink, std::size_t flushBytes) : sink_(std::move(sink)), flushBytes_(flushBytes) {
    out_.reserve(flushBytes_ + 4 * kMaxLine);
}

void ICalWriter::Emit(std::string_view bytes) {
    if (!ok_) return;
    out_.append(bytes);
    if (out_.size() >= flushBytes_) Flush();
}

bool ICalWriter::Flush() {
    if (ok_ && !out_.empty()) ok_ = sink_(out_);
    out_.clear();
    return ok_;
}

void ICalWriter::Raw(std::string_view text) { Emit(text); }

void ICalWriter::BeginProperty(std::string_view nameAndParameters) {
    line_.assign(nameAndParameters);
    cut_ = 0;
    firstPiece_ = true;
    line_ += ':';
}

void ICalWriter::Verbatim(std::string_view piece) {
    line_.append(piece);
    Fold(false);
}

void ICalWriter::Text(std::string_view piece) { Escaped(piece, true); }
void ICalWriter::XText(std::string_view piece) { Escaped(piece, false); }

// libical's escaping: a line feed becomes "\n" and a backslash "\\"; in a
// TEXT value a comma and a semicolon get a backslash too (not in an X-
// value); carriage return, backspace and form feed are dropped; everything
// else stays as it is.
void ICalWriter::Escaped(std::string_view piece, bool commas) {
    // Which bytes are not written as they are: 1 always, 2 in TEXT only.
    static constexpr auto kSpecial = [] {
        std::array<unsigned char, 256> special{};
        for (unsigned char c : {'\n', '\\', '\r', '\b', '\f'}) special[c] = 1;
        special[static_cast<unsigned char>(',')] = special[static_cast<unsigned char>(';')] = 2;
        return special;
    }();
    const unsigned char limit = commas ? 2 : 1;
    std::size_t run = 0;
    for (std::size_t i = 0; i < piece.size(); ++i) {
        const char c = piece[i];
        const unsigned char kind = kSpecial[static_cast<unsigned char>(c)];
        if (kind == 0 || kind > limit) continue;
        line_.append(piece.substr(run, i - run));
        switch (c) {
        case '\n': line_ += "\\n"; break;
        case '\\': line_ += "\\\\"; break;
        case ',': line_ += "\\,"; break;
        case ';': line_ += "\\;"; break;
        default: break;  // dropped
        }
        run = i + 1;
    }
    line_.append(piece.substr(run));
    Fold(false);
}

void ICalWriter::EndProperty() {
    line_ += "\r\n";
    Fold(true);
    line_.clear();
    cut_ = 0;
}

// libical's folding of a line, the line end included: while 75 bytes or
// more are left, the next line ends after the last ';', ':' or ' ' of its
// first 74 bytes (not counting the first byte), else before the last byte
// of its first 75 that begins a character, else after 74 bytes; the rest
// goes out whole. Every line after the first starts with "\r\n ". (libical
// counts the line end as part of the text, so a fold can fall between its
// CR and LF; that is kept, as the files read back the same either way.)
void ICalWriter::Fold(bool lineEnded) {
    while (line_.size() - cut_ >= kMaxLine) {
        const char* start = line_.data() + cut_;
        std::size_t next = 0;
        for (std::size_t pos = kMaxLine - 2; pos > 0 && !next; --pos)
            if (start[pos] == ';' || start[pos] == ':' || start[pos] == ' ') next = pos + 1;
        for (std::size_t pos = kMaxLine - 1; pos > 0 && !next; --pos) {
            const auto c = static_cast<unsigned char>(start[pos]);
            if ((c & 128) == 0 || (c & 192) == 192) next = pos;
        }
        if (!next) next = kMaxLine - 1;
        if (!firstPiece_) Emit("\r\n ");
        firstPiece_ = false;
        Emit(std::string_view(start, next));
        cut_ += next;
    }
    if (lineEnded) {
        if (!firstPiece_) Emit("\r\n ");
        Emit(std::string_view(line_).substr(cut_));
        return;
    }
    // What is folded out goes from the front now and then, so that a long
    // value keeps only its last few bytes here.
    if (cut_ >= 64 * 1024) {
        line_.erase(0, cut_);
        cut_ = 0;
    }
}

}  // namespace krx
