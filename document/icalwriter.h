#pragma once
// iCalendar text written to a sink a piece at a time: content lines folded
// and values escaped the way libical writes them, byte for byte, without
// ever holding a whole property (a meeting's files in base64 run to tens of
// megabytes in one property).
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace krx {

// Where exported bytes go as they are made. False when they could not be
// taken (the write failed): nothing more is sent after that.
using ExportSink = std::function<bool(std::string_view bytes)>;

class ICalWriter {
public:
    // Bytes are handed to `sink` about `flushBytes` at a time.
    explicit ICalWriter(ExportSink sink, std::size_t flushBytes = std::size_t{1} << 20);

    // Text that is already iCalendar (whole lines that libical made).
    void Raw(std::string_view text);

    // A content line: its name and parameters as they are written
    // ("NAME;PARAM=value"), then its value in pieces, then its end.
    void BeginProperty(std::string_view nameAndParameters);
    void Text(std::string_view piece);      // a TEXT value's characters, escaped
    void XText(std::string_view piece);     // an X- property's value, escaped as libical escapes those
    void Verbatim(std::string_view piece);  // value characters that need no escaping (base64, numbers, addresses)
    void EndProperty();

    // Hands on what is buffered; false once the sink has failed.
    bool Flush();
    bool ok() const { return ok_; }

private:
    void Escaped(std::string_view piece, bool commas);
    void Fold(bool lineEnded);
    void Emit(std::string_view bytes);

    ExportSink sink_;
    std::size_t flushBytes_;
    std::string out_;      // folded text not yet handed on
    std::string line_;     // the current content line, unfolded
    std::size_t cut_ = 0;  // how much of line_ is already folded out
    bool firstPiece_ = true;
    bool ok_ = true;
};

}  // namespace krx
