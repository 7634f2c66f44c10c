/*
 * Stored bytes become a QString through ShownUtf8, and edited text goes back as UTF-8 bytes.
 */
#include "controls/text.h"

#include "storage/textcodec.h"

namespace krx {

QString DisplayText(std::string_view bytes) {
    const std::string utf8 = ShownUtf8(bytes);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string StoredText(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    return std::string(utf8.constData(), static_cast<std::size_t>(utf8.size()));
}

std::string StoredTextKeeping(const QString& edited, const std::string& original) {
    // Without this comparison, an unedited Windows-1252 text with accented letters would come back
    // as different bytes.
    if (edited == DisplayText(original)) return original;
    return StoredText(edited);
}

}  // namespace krx
