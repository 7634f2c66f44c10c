/*
 * Turns a meeting into the bytes of a chosen export format and puts finished bytes on disk.
 * ExportBytes picks the producer by format; the HTML route first cuts the meeting's icon out of a
 * strip image and embeds it as a data URI, so the page needs no image file beside it.
 * WriteExportFile is independent of that: it takes bytes and knows nothing of formats.
 */
#include "calendar/export/exportfile.h"

#include <QBuffer>
#include <QImage>
#include <QSaveFile>

#include "calendar/export/exporthtml.h"
#include "calendar/export/exportical.h"
#include "res/icons/meetingicons.h"

namespace krx {

QString ExportFormatWord(ExportFormat format) {
    switch (format) {
    case ExportFormat::Pdf: return QStringLiteral("pdf");
    case ExportFormat::Html: return QStringLiteral("html");
    case ExportFormat::ICalendar: return QStringLiteral("ics");
    }
    return QString();
}

// Searches through ExportFormatWord, so the two directions cannot disagree. The match is exact and
// case-sensitive: "PDF" gives nullopt.
std::optional<ExportFormat> ExportFormatFromWord(const QString& word) {
    for (ExportFormat f : {ExportFormat::Pdf, ExportFormat::Html, ExportFormat::ICalendar})
        if (word == ExportFormatWord(f)) return f;
    return std::nullopt;
}

QByteArray MeetingIconPng(int iconIndex) {
    if (iconIndex < 0 || iconIndex >= kMeetingIconCount) return {};
    QImage strip(MeetingIconStripPath(2));
    int scale = 2;
    if (strip.isNull()) {
        strip.load(MeetingIconStripPath(1));
        scale = 1;
    }
    if (strip.isNull()) return {};
    // The strip holds the icons side by side, so the index moves only the left edge, and scale
    // must match the strip that was loaded.
    QImage icon = strip.copy(iconIndex * kMeetingIconWidth * scale, 0, kMeetingIconWidth * scale, kMeetingIconHeight * scale)
                      .convertToFormat(QImage::Format_ARGB32);
    // White pixels become fully transparent. The mask ignores alpha in the comparison, and the
    // conversion to ARGB32 is what lets each scan line be addressed as QRgb.
    for (int y = 0; y < icon.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(icon.scanLine(y));
        for (int x = 0; x < icon.width(); ++x)
            if ((line[x] & 0xFFFFFF) == 0xFFFFFF) line[x] = 0;
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    icon.save(&buffer, "PNG");
    return png;
}

QByteArray ExportHtmlBytes(const MeetingExport& meeting) {
    const QByteArray icon = MeetingIconPng(meeting.iconIndex);
    const std::string source = icon.isEmpty() ? std::string() : "data:image/png;base64," + icon.toBase64().toStdString();
    return QByteArray::fromStdString(ExportHtml(meeting, source));
}

QByteArray ExportBytes(const MeetingExport& meeting, ExportFormat format, std::time_t now) {
    switch (format) {
    case ExportFormat::Pdf: return ExportPdfBytes(meeting);
    case ExportFormat::Html: return ExportHtmlBytes(meeting);
    case ExportFormat::ICalendar: return QByteArray::fromStdString(ExportICalendar(meeting, now));
    }
    return {};
}

bool WriteExportFile(const QString& path, const QByteArray& bytes, QString* error) {
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed
    // write leaves an existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error) *error = file.errorString();
        return false;
    }
    if (file.write(bytes) != bytes.size()) {
        if (error) *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        if (error) *error = file.errorString();
        return false;
    }
    return true;
}

}  // namespace krx
