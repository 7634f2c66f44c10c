/*
 * Turns the bytes of a WebDAV multistatus answer into plain values in one forward pass of a pull
 * parser. ParseMultistatus checks the root and hands each response element to ReadResponse, which
 * passes propstats on to ReadPropstat, and that one passes the prop to ReadProp. They share one
 * reader, and each helper must leave it on the end tag of its own element, or the caller's loop
 * loses its place. Unknown elements are skipped, and broken XML shows up as the reader's error at
 * the end.
 */
#include "davxml.h"

#include <QXmlStreamReader>

namespace krx::sync {

namespace {

const QString kDav = QStringLiteral("DAV:");
const QString kCalDav = QStringLiteral("urn:ietf:params:xml:ns:caldav");

// Compares the namespace URI, not the prefix, so D:href and d:href both match when bound to DAV:.
bool Is(const QXmlStreamReader& xml, const QString& ns, QStringView name) {
    return xml.namespaceUri() == ns && xml.name() == name;
}

// Reads the properties of one <prop> (the reader on its start) into `r`.
void ReadProp(QXmlStreamReader& xml, DavResponse& r) {
    // 1 stands for the prop itself, 2 for a property in it, more for what lies inside that
    // property; at 0 the prop's end tag has been read.
    int depth = 1;
    // Where we are inside the prop: the property being read and, for the
    // report set, whether a sync-collection report was named.
    QStringView property;
    while (depth > 0 && !xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            if (depth == 2) {
                if (Is(xml, kDav, u"getetag")) {
                    r.etag = xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
                    // readElementText has already consumed the end tag, so no EndElement will come
                    // to undo the ++depth; without this the loop would read on past the prop.
                    --depth;
                } else if (Is(xml, kDav, u"sync-token")) {
                    r.syncToken = xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
                    --depth;
                } else if (Is(xml, kCalDav, u"calendar-data")) {
                    r.calendarData = xml.readElementText(QXmlStreamReader::IncludeChildElements).toUtf8();
                    --depth;
                } else if (Is(xml, kDav, u"resourcetype")) {
                    property = u"resourcetype";
                } else if (Is(xml, kDav, u"supported-report-set")) {
                    property = u"supported-report-set";
                } else {
                    // Cleared so that a collection element inside an unknown property is not
                    // counted for the property before it.
                    property = {};
                }
            } else if (property == u"resourcetype") {
                if (Is(xml, kDav, u"collection")) r.collection = true;
                if (Is(xml, kCalDav, u"calendar")) r.calendar = true;
            } else if (property == u"supported-report-set" && Is(xml, kDav, u"sync-collection")) {
                r.syncCollection = true;
            }
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        }
    }
}

// Reads one <propstat>: its properties count only when its status is 2xx
// (a 404 propstat lists the properties the resource does not have).
void ReadPropstat(QXmlStreamReader& xml, DavResponse& r) {
    // Held apart because the status may follow the prop, and only then is it known whether the
    // values count.
    DavResponse found;
    int status = 0;
    while (xml.readNextStartElement()) {
        if (Is(xml, kDav, u"prop")) {
            ReadProp(xml, found);
        } else if (Is(xml, kDav, u"status")) {
            status = StatusOfLine(xml.readElementText());
        } else {
            xml.skipCurrentElement();
        }
    }
    // Integer division lets 200 to 299 through; a propstat without a readable status stays at 0
    // and is dropped too.
    if (status / 100 != 2) return;
    r.status = status;
    if (!found.etag.isEmpty()) r.etag = found.etag;
    if (!found.syncToken.isEmpty()) r.syncToken = found.syncToken;
    if (!found.calendarData.isEmpty()) r.calendarData = found.calendarData;
    r.collection = r.collection || found.collection;
    r.calendar = r.calendar || found.calendar;
    r.syncCollection = r.syncCollection || found.syncCollection;
}

DavResponse ReadResponse(QXmlStreamReader& xml) {
    DavResponse r;
    int ownStatus = 0;
    while (xml.readNextStartElement()) {
        if (Is(xml, kDav, u"href")) {
            r.href = xml.readElementText().trimmed();
        } else if (Is(xml, kDav, u"status")) {
            ownStatus = StatusOfLine(xml.readElementText());
        } else if (Is(xml, kDav, u"propstat")) {
            ReadPropstat(xml, r);
        } else {
            xml.skipCurrentElement();
        }
    }
    // A 2xx propstat wins over the response's own status; with neither, 200 is assumed.
    if (r.status == 0) r.status = ownStatus != 0 ? ownStatus : 200;
    return r;
}

}  // namespace

int StatusOfLine(QStringView line) {
    const QList<QStringView> parts = line.trimmed().split(u' ', Qt::SkipEmptyParts);
    if (parts.size() < 2 || !parts[0].startsWith(u"HTTP/")) return 0;
    bool ok = false;
    const int code = parts[1].toInt(&ok);
    return ok ? code : 0;
}

Multistatus ParseMultistatus(const QByteArray& bytes) {
    Multistatus result;
    QXmlStreamReader xml(bytes);
    if (!xml.readNextStartElement() || !Is(xml, kDav, u"multistatus")) {
        result.error = xml.hasError() ? xml.errorString() : QStringLiteral("the answer is not a WebDAV multistatus");
        return result;
    }
    while (xml.readNextStartElement()) {
        if (Is(xml, kDav, u"response")) {
            result.responses.push_back(ReadResponse(xml));
        } else if (Is(xml, kDav, u"sync-token")) {
            result.syncToken = xml.readElementText().trimmed();
        } else {
            xml.skipCurrentElement();
        }
    }
    // The loop ends the same way at the root's end tag and on broken XML, so responses read before
    // the break stay in the result beside the error.
    if (xml.hasError()) result.error = xml.errorString();
    return result;
}

}  // namespace krx::sync
