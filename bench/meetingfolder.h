#pragma once
// A folder of meeting files for the benchmarks, written directly (no fsync
// per file) and removed when the object goes. The calendar's shape: a given
// number of meetings in one shown month and on one shown day of it, the rest
// spread over thirty years.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "storage/meetingstore.h"

namespace krx::bench {

inline constexpr int kShownYear = 2004, kShownMonth = 3, kShownDay = 9;

struct MeetingFolder {
    std::string dir;
    std::vector<std::string> names;  // file names, in the order written

    // `inMonth` meetings in the shown month, `onDay` of them on the shown day.
    MeetingFolder(int count, int inMonth = 600, int onDay = 30) {
        std::string pattern = (std::filesystem::temp_directory_path() / "krx-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        dir = pattern;
        for (int i = 0; i < count; ++i) {
            const MeetingRecord r = Record(i, inMonth, onDay);
            const std::string name = "meeting" + r.id + ".mtg";
            const std::string bytes = EncodeMeeting(r);
            const int fd = ::open((dir + "/" + name).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::abort();
            ::close(fd);
            names.push_back(name);
        }
    }
    ~MeetingFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    MeetingFolder(const MeetingFolder&) = delete;
    MeetingFolder& operator=(const MeetingFolder&) = delete;

    static OleDateTime DateOf(int i, int inMonth, int onDay) {
        if (i < onDay) return OleDateTime::FromParts(kShownYear, kShownMonth, kShownDay, 8 + i % 10, i * 7 % 60, 0);
        if (i < inMonth) {
            int day = 1 + i % 30;
            if (day >= kShownDay) ++day;  // every day of the month but the shown one
            return OleDateTime::FromParts(kShownYear, kShownMonth, day, i % 24, i * 13 % 60, 0);
        }
        const int year = 1990 + i % 30;
        int month = 1 + i / 30 % 12;
        if (year == kShownYear && month == kShownMonth) ++month;
        return OleDateTime::FromParts(year, month, 1 + i % 28, i % 24, i % 60, 0);
    }

    static MeetingRecord Record(int i, int inMonth, int onDay) {
        MeetingRecord r;
        // Ids as the store makes them: one second of creation time apart.
        r.id = FormatMeetingId({2003, 1 + i / (86400 * 28) % 12, 1 + i / 86400 % 28, i / 3600 % 24, i / 60 % 60, i % 60});
        r.reference = "REF-" + std::to_string(i);
        r.date = DateOf(i, inMonth, onDay);
        r.title = "Budget review " + std::to_string(i);
        r.venue = "Room " + std::to_string(i % 10);
        r.presidedBy = "A. Chair";
        r.notes = "Bring the figures.";
        r.iconIndex = i % 72;
        return r;
    }
};

}  // namespace krx::bench
