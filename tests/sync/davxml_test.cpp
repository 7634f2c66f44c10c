/*
 * Feeds ParseMultistatus one handwritten server answer that mixes a calendar collection, an event
 * and a deleted member, then two inputs it has to refuse. Results are checked field by field, and
 * refusal shows as a non-empty `error`.
 */
#include <gtest/gtest.h>

#include "sync/davxml.h"

namespace krx::sync {
namespace {

// Any prefixes, properties a resource lacks in a 404 propstat, and members
// gone in a sync report.
TEST(DavXml, ReadsAMultistatusWhateverItsPrefixes) {
    const QByteArray xml = R"(<?xml version="1.0"?>
<x:multistatus xmlns:x="DAV:" xmlns:cal="urn:ietf:params:xml:ns:caldav">
 <x:response><x:href>/cal/</x:href>
  <x:propstat><x:prop><x:resourcetype><x:collection/><cal:calendar/></x:resourcetype>
   <x:supported-report-set><x:supported-report><x:report><x:sync-collection/></x:report></x:supported-report></x:supported-report-set>
   <x:sync-token>tok-1</x:sync-token></x:prop><x:status>HTTP/1.1 200 OK</x:status></x:propstat>
  <x:propstat><x:prop><x:getetag/></x:prop><x:status>HTTP/1.1 404 Not Found</x:status></x:propstat>
 </x:response>
 <x:response><x:href>/cal/a%20b.ics</x:href>
  <x:propstat><x:prop><x:getetag>"e1"</x:getetag><cal:calendar-data>BEGIN:VCALENDAR&#13;
END:VCALENDAR</cal:calendar-data></x:prop><x:status>HTTP/1.1 200 OK</x:status></x:propstat>
 </x:response>
 <x:response><x:href>/cal/gone.ics</x:href><x:status>HTTP/1.1 404 Not Found</x:status></x:response>
 <x:sync-token>tok-2</x:sync-token>
</x:multistatus>)";
    const Multistatus m = ParseMultistatus(xml);
    ASSERT_TRUE(m.error.isEmpty()) << m.error.toStdString();
    ASSERT_EQ(m.responses.size(), 3u);
    EXPECT_TRUE(m.responses[0].collection && m.responses[0].calendar && m.responses[0].syncCollection);
    EXPECT_EQ(m.responses[0].syncToken, "tok-1");
    // The etag stands only in the 404 propstat, so it reads as empty, and that 404 must not become
    // the status of the whole response, which stays 200.
    EXPECT_EQ(m.responses[0].etag, "");
    EXPECT_EQ(m.responses[0].status, 200);
    // The href keeps its percent-encoding: %20 is not turned into a space.
    EXPECT_EQ(m.responses[1].href, "/cal/a%20b.ics");
    EXPECT_EQ(m.responses[1].etag, "\"e1\"");
    // XML parsers turn a literal CR LF into LF; the CR survives here because it is written as
    // &#13;.
    EXPECT_EQ(m.responses[1].calendarData, "BEGIN:VCALENDAR\r\nEND:VCALENDAR");
    EXPECT_FALSE(m.responses[1].collection);
    EXPECT_EQ(m.responses[2].status, 404);
    // The report's own token, separate from the tok-1 property of the first response.
    EXPECT_EQ(m.syncToken, "tok-2");

    // Well-formed but with the wrong root element; the next input has the right root but breaks
    // off inside a response.
    EXPECT_FALSE(ParseMultistatus("<html><body>Not WebDAV</body></html>").error.isEmpty());
    EXPECT_FALSE(ParseMultistatus("<D:multistatus xmlns:D=\"DAV:\"><D:response>").error.isEmpty());
}

}  // namespace
}  // namespace krx::sync
