#pragma once
// A fake frame whose store hands out ids from a fake clock, so tests can add
// many meetings without waiting for the next second.
#include <string>

#include "storage/meetingstore.h"
#include "tests/support/fakehost.h"

namespace krx::test {

struct MeetingFixture {
    FakeHost host;
    int tick = 0;

    MeetingFixture() {
        host.store().setClock(
            [this] {
                DateParts p{2004, 1, 1, 0, 0, 0};
                p.hour = tick / 3600;
                p.minute = tick / 60 % 60;
                p.second = tick % 60;
                ++tick;
                return p;
            },
            [] {});
    }

    std::string add(const std::string& title, const OleDateTime& date, const std::string& venue = {},
                    int icon = 0) {
        MeetingRecord r;
        r.title = title;
        r.date = date;
        r.venue = venue;
        r.iconIndex = icon;
        return host.store().AddMeeting(r);
    }
};

inline OleDateTime At(int y, int mo, int d, int h = 0, int mi = 0) { return OleDateTime::FromParts(y, mo, d, h, mi, 0); }

}  // namespace krx::test
