#pragma once
// The WebDAV answers a calendar collection gives (207 Multi-Status), read
// into plain values. Pure: bytes in, values out.
#include <QByteArray>
#include <QString>
#include <vector>

namespace krx::sync {

// One <response> of a multistatus: the resource, the status it was reported
// with (a propstat's 200 when it has one, else the response's own status),
// and the properties asked for that came back.
struct DavResponse {
    QString href;             // as the server wrote it (may be percent-encoded)
    int status = 0;           // 200, 404 (a member gone, in a sync report), ...
    QString etag;             // DAV:getetag, quotes kept
    bool collection = false;  // DAV:resourcetype holds DAV:collection
    bool calendar = false;    // ... and CALDAV:calendar
    bool syncCollection = false;  // DAV:supported-report-set offers DAV:sync-collection
    QString syncToken;        // DAV:sync-token as a property of the resource
    QByteArray calendarData;  // CALDAV:calendar-data (multiget)
};

struct Multistatus {
    std::vector<DavResponse> responses;
    QString syncToken;  // the top-level DAV:sync-token of a sync-collection report
    QString error;      // empty when the bytes were a multistatus
};

Multistatus ParseMultistatus(const QByteArray& xml);

// The status code of an HTTP status line ("HTTP/1.1 404 Not Found" -> 404);
// 0 when it is not one.
int StatusOfLine(QStringView line);

}  // namespace krx::sync
