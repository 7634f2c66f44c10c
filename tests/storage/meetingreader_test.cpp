#include "storage/meetingreader.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "storage/archive.h"
#include "storage/folderreader.h"
#include "storage/meetingstore.h"
#include "storage_support.h"

namespace krx {
namespace {

using test::WriteFile;

MeetingRecord Numbered(int i) {
    MeetingRecord r;
    r.id = FormatMeetingId({2005, 1 + i / 40000, 1 + i / 1440 % 28, i / 60 % 24, i % 60, 0});
    r.reference = "REF-" + std::to_string(i);
    r.date = OleDateTime::FromParts(2005, 1 + i % 12, 1 + i % 28, 9, i % 60, 0);
    r.title = "Meeting " + std::to_string(i);
    r.notes = i % 97 == 0 ? std::string(6000, 'n') : "notes";  // some beyond the quick read's buffer
    r.iconIndex = i % 72;
    return r;
}

// Everything a load leaves behind that anyone can see.
struct Outcome {
    std::vector<std::pair<std::string, std::string>> entries;  // key, encoded record, in map order
    std::vector<std::pair<std::string, std::string>> skipped;
    std::vector<std::size_t> progress;
    std::vector<std::string> filesWritten;  // the file a change to a duplicated id goes to
    int notices = 0;
    bool operator==(const Outcome&) const = default;
};

struct Counter : StoreObserver {
    int notices = 0;
    void StoreChanged(const StoreNotice&) override { ++notices; }
};

// However many threads read the folder, the store comes out the same as
// when one thread reads it: the same records in the same order, the same
// files skipped for the same reasons in the same order, the same progress,
// and the same file named for an id that two files hold. The folder spreads
// what each reader must get right over many pieces of the listing: damaged,
// empty, too large, unreadable and vanished files, a pipe, a folder and
// files that are no meetings, long meetings, and ids held twice.
TEST(ThreadedLoad, GivesTheSameStoreAsOneThread) {
    test::TempDir dir;
    const int kMeetings = 5000;
    for (int i = 0; i < kMeetings; ++i) {
        const MeetingRecord r = Numbered(i);
        const std::string name = dir.file("meeting" + std::string(r.id) + ".mtg");
        std::string bytes = EncodeMeeting(r);
        if (i % 487 == 5) bytes.resize(bytes.size() / 2);  // cut short
        if (i % 613 == 7) bytes.clear();
        if (i % 751 == 9) bytes = "no meeting at all";
        WriteFile(name, bytes);
        if (i % 907 == 11) {
            ASSERT_EQ(::chmod(name.c_str(), 0), 0);  // unreadable, unless run as root
        }
    }
    // An id held twice: by an oddly named file after its own (that one wins)
    // and by one before it (its own file wins).
    WriteFile(dir.file("odd name.mtg"), EncodeMeeting(Numbered(10)));
    WriteFile(dir.file("a copy.mtg"), EncodeMeeting(Numbered(4000)));
    WriteFile(dir.file("big.mtg"), EncodeMeeting(Numbered(1)));
    ASSERT_EQ(::truncate(dir.file("big.mtg").c_str(), static_cast<off_t>(kMaxStoredFileBytes) + 1), 0);
    ASSERT_EQ(::symlink(dir.file("gone").c_str(), dir.file("meeting2005010100300010x.mtg").c_str()), 0);
    ASSERT_EQ(::mkfifo(dir.file("meeting2005010200000010p.mtg").c_str(), 0600), 0);
    ASSERT_EQ(::mkdir(dir.file("meeting2005010300000010 folder.mtg").c_str(), 0700), 0);
    WriteFile(dir.file("notes.txt"), EncodeMeeting(Numbered(kMeetings)));

    const std::vector<std::string> duplicated{Numbered(10).id, Numbered(4000).id};
    auto load = [&](unsigned threads, bool batched, std::size_t stopAt) {
        SetLoadThreads(threads);
        SetBatchedReading(batched);
        MeetingStore store([&] { return dir.path(); });
        Counter counter;
        store.AddObserver(&counter);
        Outcome o;
        store.setLoadProgress([&](std::size_t done, std::size_t) {
            o.progress.push_back(done);
            return done < stopAt;
        });
        store.LoadAll();
        store.map().forEach([&](std::string_view key, const MeetingRecord& r) {
            o.entries.emplace_back(std::string(key), EncodeMeeting(r));
        });
        for (const SkippedFile& f : store.skippedFiles()) o.skipped.emplace_back(f.fileName, f.reason);
        for (const std::string& id : duplicated) o.filesWritten.push_back(store.MeetingFilePath(id));
        o.notices = counter.notices;
        store.RemoveObserver(&counter);
        return o;
    };

    for (const std::size_t stopAt : {std::size_t{1} << 20, std::size_t{3000}}) {
        const Outcome one = load(1, true, stopAt);
        if (stopAt > kMeetings) {
            EXPECT_GT(one.entries.size(), 4900u);
            EXPECT_EQ(one.filesWritten, (std::vector<std::string>{dir.file("odd name.mtg"),
                                                                  dir.file("meeting" + duplicated[1] + ".mtg")}));
            EXPECT_GE(one.skipped.size(), 25u);  // the cut, empty and foreign ones, and big.mtg
        } else {
            ASSERT_GE(one.progress.size(), 2u);  // the last one is the close
            EXPECT_EQ(one.progress[one.progress.size() - 2], 3000u);
            EXPECT_LT(one.entries.size(), 3000u);
        }
        for (const unsigned threads : {2u, 3u, 4u}) {
            for (const bool batched : {true, false}) {
                const Outcome many = load(threads, batched, stopAt);
                EXPECT_TRUE(many == one) << threads << " threads, batched " << batched << ", stop at " << stopAt
                                         << ": " << many.entries.size() << " entries, " << many.skipped.size()
                                         << " skipped (one thread: " << one.entries.size() << ", "
                                         << one.skipped.size() << ")";
            }
        }
    }
    SetLoadThreads(0);
    SetBatchedReading(true);
}

}  // namespace
}  // namespace krx
