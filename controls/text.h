#pragma once
// Stored text is kept as bytes; this is the one place where it meets QString.
#include <QString>
#include <string>
#include <string_view>

namespace krx {

// UTF-8 when the bytes are valid UTF-8, otherwise Windows-1252.
QString DisplayText(std::string_view bytes);
// New text is stored as UTF-8.
std::string StoredText(const QString& text);
// Keeps the original bytes when the user did not change what they display as.
std::string StoredTextKeeping(const QString& edited, const std::string& original);

}  // namespace krx
