/*
 * Makes a meeting's PDF, HTML or iCalendar bytes and writes them to a path or an open descriptor.
 * MeetingExportProducer wraps the making in a function that pushes bytes into a sink;
 * WriteExportFile picks ReplaceFile or WriteInPlace by what the path names, and both run the
 * producer through WriteExportToDescriptor. A failed write makes the sink return false, the
 * producer passes that on, and the reason ends up in `error`. Producers hold references and
 * pointers to their inputs, which must stay alive until the writing is over.
 */
#include "document/exportfile.h"

#include <QBuffer>
#include <QFile>
#include <QImage>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "document/exporthtml.h"
#include "document/exportical.h"
#include "document/icalmapping.h"
#include "res/icons/meetingicons.h"
#include "storage/filecommit.h"

namespace krx {

QString ExportFormatWord(ExportFormat format) {
    switch (format) {
    case ExportFormat::Pdf: return QStringLiteral("pdf");
    case ExportFormat::Html: return QStringLiteral("html");
    case ExportFormat::ICalendar: return QStringLiteral("ics");
    }
    return QString();
}

// Compares against ExportFormatWord, so the words are spelled in one place. The match is
// case-sensitive: "PDF" gives no format.
std::optional<ExportFormat> ExportFormatFromWord(const QString& word) {
    for (ExportFormat f : {ExportFormat::Pdf, ExportFormat::Html, ExportFormat::ICalendar})
        if (word == ExportFormatWord(f)) return f;
    return std::nullopt;
}

QByteArray MeetingIconPng(int iconIndex) {
    if (iconIndex < 0 || iconIndex >= kMeetingIconCount) return {};
    QImage strip(MeetingIconStripPath(2));
    int scale = 2;
    // Without the double-size strip the single-size one is used, and `scale` keeps the cut-out
    // below in step with it.
    if (strip.isNull()) {
        strip.load(MeetingIconStripPath(1));
        scale = 1;
    }
    if (strip.isNull()) return {};
    // At scale 2, icon 3 starts 6 icon widths into the strip. ARGB32 stores a pixel as one QRgb,
    // which the cast in the loop relies on.
    QImage icon = strip.copy(iconIndex * kMeetingIconWidth * scale, 0, kMeetingIconWidth * scale, kMeetingIconHeight * scale)
                      .convertToFormat(QImage::Format_ARGB32);
    // The mask ignores alpha, so white of whatever opacity becomes 0, fully transparent.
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
    // Without an icon the source stays empty, rather than a data: address with no image in it.
    const std::string source = icon.isEmpty() ? std::string() : "data:image/png;base64," + icon.toBase64().toStdString();
    return QByteArray::fromStdString(ExportHtml(meeting, source));
}

QByteArray ExportBytes(const MeetingExport& meeting, ExportFormat format, std::time_t now, const MeetingFiles* files) {
    switch (format) {
    case ExportFormat::Pdf: return ExportPdfBytes(meeting);
    case ExportFormat::Html: return ExportHtmlBytes(meeting);
    case ExportFormat::ICalendar:
        // Without the stored meeting file, the event is built from `meeting` alone.
        if (files && files->meeting) {
            const std::string text = MeetingToICalendar(*files, ExportEventUid(meeting.id), true, now);
            return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
        }
        return QByteArray::fromStdString(ExportICalendar(meeting, now));
    }
    return {};
}

// ExportBytes and the producers do not ask this themselves; a caller that wants the reason has to
// ask before exporting.
QString ExportRefusal(const MeetingExport& meeting, ExportFormat format) {
    if (format == ExportFormat::ICalendar) return QString::fromStdString(ExportICalendarRefusal(meeting));
    return QString();
}

namespace {

QString ErrnoText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// Replaces a regular file (or writes a new one) through a temporary file
// beside it, so that a failure leaves neither a partial file nor a damaged
// old one. A symbolic link keeps pointing at the file it names; the new file
// keeps the old one's permissions.
bool ReplaceFile(const std::string& path, const ExportProducer& produce, QString* error) {
    std::string target = path;
    struct stat info{};
    // rename() replaces a link itself, not the file behind it, so the link is resolved first and
    // the new file goes to the real path.
    if (::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
        if (char* resolved = ::realpath(path.c_str(), nullptr)) {
            target = resolved;
            std::free(resolved);
        }
    }
    // Looks at the resolved target, because `info` still describes the link; its mode is used for
    // the new file below.
    const bool existing = ::stat(target.c_str(), &info) == 0;
    const std::size_t slash = target.rfind('/');
    // The temporary file has to share the target's folder, since rename() does not work across
    // file systems. "/tmp/a" gives "/tmp/", and the second slash added below does no harm.
    const std::string folder = slash == std::string::npos ? std::string(".") : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    static unsigned counter = 0;
    const std::string temporary = folder + "/" + TemporaryFileName(name, ::getpid(), ++counter);
    auto fail = [&](int code, bool made) {
        if (made) ::unlink(temporary.c_str());
        if (error) *error = ErrnoText(code);
        return false;
    };
    // O_EXCL fails on a name already taken instead of writing into someone else's file.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return fail(errno, false);
    // The mode given to open() is narrowed by the umask; fchmod() is not, so an old 0664 stays
    // 0664.
    if (existing) ::fchmod(fd, info.st_mode & 07777);
    QString writeError;
    // fsync() comes before the rename, so that after a crash the name does not stand for data that
    // never reached the disk.
    if (!WriteExportToDescriptor(fd, produce, &writeError) || ::fsync(fd) != 0) {
        // Saved first, as close() and unlink() may change errno. It is the reason only when
        // fsync() failed; a failed write brings its own text.
        const int code = errno;
        ::close(fd);
        ::unlink(temporary.c_str());
        if (error) *error = writeError.isEmpty() ? ErrnoText(code) : writeError;
        return false;
    }
    // Some file systems report a write error only at close(), so the old file is not replaced
    // until that has succeeded.
    if (::close(fd) != 0) return fail(errno, true);
    if (::rename(temporary.c_str(), target.c_str()) != 0) return fail(errno, true);
    return true;
}

// Regular means nothing was written and the caller may still replace the file.
enum class InPlace { Written, Failed, Regular };

// Writes into a pipe, a device or another file that is not a regular one.
// A FIFO nobody reads from cannot be opened without blocking: that waits
// only when `waitForReader`.
InPlace WriteInPlace(const std::string& path, bool fifo, const ExportProducer& produce, bool waitForReader,
                     QString* error) {
    int flags = O_WRONLY | O_NOCTTY | O_CLOEXEC;
    // With O_NONBLOCK, opening a FIFO for writing without a reader fails at once with ENXIO, which
    // is turned into a readable reason below.
    if (!waitForReader) flags |= O_NONBLOCK;
    int fd;
    do fd = ::open(path.c_str(), flags);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        if (error) *error = fifo && errno == ENXIO ? QStringLiteral("nothing is reading from it") : ErrnoText(errno);
        return InPlace::Failed;
    }
    struct stat info{};
    // The open has no O_TRUNC, so a regular file found here is still untouched.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {  // it changed since it was looked at
        ::close(fd);
        return InPlace::Regular;
    }
    // Back to blocking writes: otherwise a full pipe would give EAGAIN, which
    // WriteExportToDescriptor takes as a failure.
    if (!waitForReader) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    const bool written = WriteExportToDescriptor(fd, produce, error);
    // A close() error is reported only after a successful write, so it does not hide the earlier
    // reason.
    if (::close(fd) != 0 && written) {
        if (error) *error = ErrnoText(errno);
        return InPlace::Failed;
    }
    return written ? InPlace::Written : InPlace::Failed;
}

}  // namespace

// Leaves `fd` open for the caller to close, on failure too.
bool WriteExportToDescriptor(int fd, const ExportProducer& produce, QString* error) {
    int failure = 0;
    const ExportSink sink = [&](std::string_view bytes) {
        const char* data = bytes.data();
        std::size_t left = bytes.size();
        // write() may take only part: of 10 bytes it may accept 4, and the next round offers the
        // other 6. A result of 0 counts as EIO, so the loop cannot spin forever.
        while (left > 0) {
            const ssize_t n = ::write(fd, data, left);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                failure = n < 0 ? errno : EIO;
                return false;
            }
            data += n;
            left -= static_cast<std::size_t>(n);
        }
        return true;
    };
    if (produce(sink)) return true;
    // `failure` is still 0 when no write failed, meaning the producer itself gave up.
    if (error) *error = failure ? ErrnoText(failure) : QStringLiteral("the export could not be made");
    return false;
}

bool WriteExportToDescriptor(int fd, const QByteArray& bytes, QString* error) {
    return WriteExportToDescriptor(fd, WholeBytes(bytes), error);
}

bool WriteExportFile(const QString& path, const ExportProducer& produce, QString* error, bool waitForReader) {
    const QByteArray name = QFile::encodeName(path);
    struct stat info{};
    // stat() follows a symbolic link: a link to a regular file is replaced
    // the same way (the save writes beside the file it points to).
    if (::stat(name.constData(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) {
        switch (WriteInPlace(name.toStdString(), S_ISFIFO(info.st_mode), produce, waitForReader, error)) {
        case InPlace::Written: return true;
        case InPlace::Failed: return false;
        // The path became a regular file in the meantime, so it is replaced like one.
        case InPlace::Regular: break;
        }
    }
    // A directory also comes here: the rename onto it fails and the temporary file is removed.
    return ReplaceFile(name.toStdString(), produce, error);
}

bool WriteExportFile(const QString& path, const QByteArray& bytes, QString* error, bool waitForReader) {
    return WriteExportFile(path, WholeBytes(bytes), error, waitForReader);
}

ExportProducer WholeBytes(const QByteArray& bytes) {
    // Captures a reference, not a copy.
    return [&bytes](const ExportSink& sink) {
        return sink(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    };
}

ExportProducer MeetingExportProducer(const MeetingExport& meeting, ExportFormat format, std::time_t now,
                                     const MeetingFiles* files, bool* damaged, ExportProgress progress) {
    // Same condition as in ExportBytes, so both take the same route. `damaged` is set only while
    // the producer runs; read it afterwards.
    if (format == ExportFormat::ICalendar && files && files->meeting) {
        return [&meeting, now, files, damaged](const ExportSink& sink) {
            const ICalendarWritten result =
                WriteMeetingICalendar(*files, ExportEventUid(meeting.id), true, now, sink);
            if (damaged) *damaged = result.damaged;
            return result.made && result.written;
        };
    }
    if (format == ExportFormat::Pdf && progress) {
        return [&meeting, damaged, progress](const ExportSink& sink) {
            if (damaged) *damaged = meeting.damaged();
            QByteArray bytes;
            // When `progress` stops the PDF the sink is never called, so no bytes are written.
            if (!ExportPdf(meeting, bytes, progress)) return false;
            return sink(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        };
    }
    return [&meeting, format, now, files, damaged](const ExportSink& sink) {
        if (damaged) *damaged = meeting.damaged();
        const QByteArray bytes = ExportBytes(meeting, format, now, files);
        return sink(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    };
}

}  // namespace krx
