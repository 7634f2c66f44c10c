#pragma once
// A folder of meeting files for the benchmarks, written directly (no fsync
// per file, by a few threads at once) and removed when the object goes. The
// calendar's shape: a given number of meetings in one shown month and on one
// shown day of it, the rest spread over thirty years.
//
// With KRX_BENCH_FOLDERS set to a folder, the meetings are made there once
// per shape instead, in a folder named after it, and kept for the next run
// (a million files take a while to write and to remove): remove that folder
// by hand when done.
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "storage/meetingstore.h"

namespace krx::bench {

inline constexpr int kShownYear = 2004, kShownMonth = 3, kShownDay = 9;

struct MeetingFolder {
    std::string dir;
    bool kept = false;  // made under KRX_BENCH_FOLDERS: stays

    // `inMonth` meetings in the shown month, `onDay` of them on the shown day.
    explicit MeetingFolder(int count, int inMonth = 600, int onDay = 30) {
        if (const char* keep = std::getenv("KRX_BENCH_FOLDERS"); keep && *keep) {
            dir = std::string(keep) + "/meetings-" + std::to_string(count) + "-" + std::to_string(inMonth) + "-" +
                  std::to_string(onDay);
            kept = true;
            // The mark beside the folder says it was written to the end.
            const std::string done = dir + ".done";
            if (std::filesystem::exists(done)) return;
            std::error_code ignored;
            std::filesystem::remove_all(dir, ignored);
            std::filesystem::create_directories(dir);
            Write(count, inMonth, onDay);
            if (const int fd = ::open(done.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644); fd >= 0)
                ::close(fd);
            return;
        }
        std::string pattern = (std::filesystem::temp_directory_path() / "krx-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        dir = pattern;
        Write(count, inMonth, onDay);
    }
    ~MeetingFolder() {
        if (kept) return;
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    MeetingFolder(const MeetingFolder&) = delete;
    MeetingFolder& operator=(const MeetingFolder&) = delete;

    static std::string FileName(const MeetingRecord& r) { return "meeting" + r.id + ".mtg"; }

    // Each thread takes the next block of meetings; the files do not depend
    // on the order they are written in.
    void Write(int count, int inMonth, int onDay) const {
        const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dirFd < 0) std::abort();
        std::atomic<int> next{0};
        constexpr int kBlock = 1000;
        auto work = [&] {
            for (int from; (from = next.fetch_add(kBlock)) < count;) {
                for (int i = from; i < std::min(count, from + kBlock); ++i) {
                    const MeetingRecord r = Record(i, inMonth, onDay);
                    const std::string bytes = EncodeMeeting(r);
                    const int fd = ::openat(dirFd, FileName(r).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
                    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
                        std::abort();
                    ::close(fd);
                }
            }
        };
        std::vector<std::thread> threads;
        const unsigned n = count < 10000 ? 1 : std::max(2u, std::min(4u, std::thread::hardware_concurrency()));
        for (unsigned t = 1; t < n; ++t) threads.emplace_back(work);
        work();
        for (std::thread& t : threads) t.join();
        ::close(dirFd);
    }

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
