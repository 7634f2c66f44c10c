// Writing a meeting's files as one change, the file a meeting came from, and
// the marks of meetings being added.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include <sys/wait.h>
#include <unistd.h>

#include "storage/filecommit.h"
#include "storage/itemfiles.h"
#include "storage/meetingstore.h"
#include "storage_support.h"

namespace krx {
namespace {

using test::ReadFile;
using test::WriteFile;
namespace fs = std::filesystem;

const std::string kId = "2004030509070210";

MeetingRecord Record(const std::string& title) {
    MeetingRecord r;
    r.id = kId;
    r.date = OleDateTime::FromParts(2004, 1, 1, 14, 30, 0);
    r.title = title;
    return r;
}

class CommitTest : public ::testing::Test {
protected:
    CommitTest() : store([this] { return dir.path(); }) {}

    std::string File(const std::string& name) const { return dir.file(name); }
    bool Exists(const std::string& name) const { return fs::exists(File(name)); }
    // Names in the folder that a finished write never leaves behind.
    std::vector<std::string> Leftovers() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir.path())) {
            const std::string name = entry.path().filename().string();
            if (name.front() == '.') names.push_back(name);
        }
        return names;
    }
    // Runs `work` in a child process, as a program that may be killed.
    static void InChild(const std::function<void()>& work) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            work();
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
    }

    test::TempDir dir;
    MeetingStore store;
};

// Old and new content of every file one commit writes; "attendees" has no
// file before.
struct Files {
    std::string meeting, agenda, todos, attendees;
    bool operator==(const Files&) const = default;
};

MeetingChange NewChange() {
    MeetingChange change;
    change.record = Record("new");
    change.agenda = std::vector<AgendaItem>{AgendaItem{OleDateTime::FromParts(2004, 1, 1, 9, 0, 0), "new item"}};
    change.todos = std::vector<TodoItem>{TodoItem{"new todo", Low, 0}};
    change.attendees = std::vector<std::string>{"Ann", "Bob"};
    return change;
}

// Also for a meeting kept in a file whose name holds the journal's separators.
class KillTest : public CommitTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(KillTest, AKillBetweenAnyTwoStepsLeavesAllOldOrAllNew) {
    const std::string meetingFile = GetParam();
    const MeetingChange change = NewChange();
    const Files before{EncodeMeeting(Record("old")), EncodeAgenda({AgendaItem{OleDateTime(), "old item"}}),
                       EncodeTodos({TodoItem{"old todo", High, 1}}), ""};
    const Files after{EncodeMeeting(*change.record), EncodeAgenda(*change.agenda), EncodeTodos(*change.todos),
                      EncodeStrings(*change.attendees)};
    auto reset = [&] {
        fs::remove_all(dir.path());
        fs::create_directory(dir.path());
        WriteFile(File(meetingFile), before.meeting);
        WriteFile(File("agenda" + kId + ".agd"), before.agenda);
        WriteFile(File("todo" + kId + ".tdo"), before.todos);
    };
    auto onDisk = [&] {
        return Files{ReadFile(File(meetingFile)), ReadFile(File("agenda" + kId + ".agd")),
                     ReadFile(File("todo" + kId + ".tdo")), ReadFile(File("Attendees" + kId + ".atn"))};
    };
    // Four files staged, the journal, four renames, its removal, the end.
    int steps = 0;
    reset();
    store.LoadAll();
    store.setCommitHook([&](int step) { steps = std::max(steps, step + 1); });
    ASSERT_TRUE(store.CommitMeeting(kId, change));
    ASSERT_EQ(steps, 11);
    EXPECT_EQ(onDisk(), after);

    for (int kill = 0; kill < steps; ++kill) {
        SCOPED_TRACE("killed before step " + std::to_string(kill));
        reset();
        InChild([&] {
            MeetingStore writer([&] { return dir.path(); });
            writer.LoadAll();
            writer.setCommitHook([kill](int step) {
                if (step == kill) ::_exit(0);
            });
            writer.CommitMeeting(kId, change);
        });
        // Until the journal is out the change is not made; from then on it is.
        const bool decided = kill > 4;
        MeetingStore reader([&] { return dir.path(); });
        reader.LoadAll();
        EXPECT_EQ(onDisk(), decided ? after : before);
        EXPECT_EQ(reader.Lookup(kId).title, decided ? "new" : "old");
        EXPECT_EQ(Leftovers(), std::vector<std::string>{});
    }
}

INSTANTIATE_TEST_SUITE_P(MeetingFileNames, KillTest,
                         ::testing::Values("meeting" + kId + ".mtg", std::string("odd\tname%0A\n.mtg")));

TEST_F(CommitTest, AFailureOrARefusedListChangesNothing) {
    WriteFile(File("meeting" + kId + ".mtg"), EncodeMeeting(Record("old")));
    store.LoadAll();
    const std::string oldBytes = ReadFile(File("meeting" + kId + ".mtg"));

    // A folder where the attendees file goes: found before anything is decided.
    fs::create_directory(File("Attendees" + kId + ".atn"));
    StoreStatus status = store.CommitMeeting(kId, NewChange());
    EXPECT_FALSE(status);
    EXPECT_EQ(status.path, File("Attendees" + kId + ".atn"));
    fs::remove(File("Attendees" + kId + ".atn"));

    // A list longer than a reader takes is never written, alone or together.
    MeetingChange tooLong = NewChange();
    tooLong.minutes = std::vector<std::string>(kMaxItemEntries + 1, "m");
    status = store.CommitMeeting(kId, tooLong);
    EXPECT_FALSE(status);
    EXPECT_NE(status.message.find("65536"), std::string::npos) << status.message;
    EXPECT_FALSE(store.WriteAttendees(kId, std::vector<std::string>(kMaxItemEntries + 1, "a")));

    EXPECT_EQ(ReadFile(File("meeting" + kId + ".mtg")), oldBytes);
    EXPECT_EQ(store.Lookup(kId).title, "old");
    for (const char* name : {"agenda", "todo", "Attendees", "krx"}) {
        for (const auto& entry : fs::directory_iterator(dir.path()))
            EXPECT_EQ(entry.path().filename().string().find(name), std::string::npos) << entry.path();
    }
    EXPECT_EQ(Leftovers(), std::vector<std::string>{});

    // The most a list holds is written and read back whole.
    ASSERT_TRUE(store.WriteAttendees(kId, std::vector<std::string>(kMaxItemEntries, "a")));
    const ItemList<std::string> back = store.ReadAttendees(kId);
    EXPECT_FALSE(back.damaged);
    EXPECT_EQ(back.items.size(), kMaxItemEntries);
}

// Journals that are not this program's finished commits: a damaged one or
// one naming files that are not the program's own is dropped and renames
// nothing; a live writer's is left alone.
TEST_F(CommitTest, ForeignDamagedAndLiveJournals) {
    WriteFile(File("meeting" + kId + ".mtg"), EncodeMeeting(Record("old")));
    const std::string staged = TemporaryFileName("meeting" + kId + ".mtg", 999999, 1);
    WriteFile(File(staged), EncodeMeeting(Record("staged")));
    WriteFile(File("notes.txt"), "mine");
    const std::string hostileTemp = TemporaryFileName("notes.txt", 999999, 2);
    WriteFile(File(hostileTemp), "replaced");
    const std::string entry = staged + "\tmeeting" + kId + ".mtg\n";
    WriteFile(File(".a.journal"), "kestrix-commit 1\npid 999999\n" + entry);  // cut before "end"
    WriteFile(File(".b.journal"), "kestrix-commit 1\npid 999999\n" + hostileTemp + "\tnotes.txt\nend\n");
    WriteFile(File(".c.journal"), "kestrix-commit 1\npid 1\n" + entry + "end\n");  // pid 1 lives

    store.LoadAll();
    EXPECT_EQ(store.Lookup(kId).title, "old");
    EXPECT_EQ(ReadFile(File("notes.txt")), "mine");
    EXPECT_FALSE(Exists(".a.journal"));
    EXPECT_FALSE(Exists(".b.journal"));
    EXPECT_TRUE(Exists(".c.journal"));
    EXPECT_TRUE(Exists(hostileTemp));  // not one of the program's own names
}

// A meeting read from a file with another name is kept in that file: read,
// written and deleted there, never doubled under its usual name.
TEST_F(CommitTest, AMeetingStaysInTheFileItCameFrom) {
    WriteFile(File("Copy of budget.MTG"), EncodeMeeting(Record("old")));
    store.LoadAll();
    std::string bytes;
    ASSERT_TRUE(store.ReadMeetingFile(kId, bytes));
    EXPECT_EQ(bytes, EncodeMeeting(Record("old")));
    EXPECT_EQ(store.MeetingFilePath(kId), File("Copy of budget.MTG"));

    ASSERT_TRUE(store.ModifyMeeting(Record("modified")));
    EXPECT_EQ(ReadFile(File("Copy of budget.MTG")), EncodeMeeting(Record("modified")));
    MeetingChange change;
    change.record = Record("committed");
    ASSERT_TRUE(store.CommitMeeting(kId, change));
    EXPECT_EQ(ReadFile(File("Copy of budget.MTG")), EncodeMeeting(Record("committed")));
    EXPECT_FALSE(Exists("meeting" + kId + ".mtg"));

    ASSERT_TRUE(store.DeleteMeeting(kId));
    EXPECT_FALSE(Exists("Copy of budget.MTG"));
    EXPECT_TRUE(store.map().empty());
}

TEST_F(CommitTest, MarksOfMeetingsBeingAdded) {
    // A program killed while adding leaves its mark; the next start finds it.
    MeetingId killed;
    InChild([&] {
        MeetingStore adder([&] { return dir.path(); });
        adder.LoadAll();
        const MeetingId id = adder.BeginAdding(Record(""));
        adder.WriteAgenda(id, {AgendaItem{OleDateTime(), "half"}});
        WriteFile(File("killed-id"), id);
    });
    killed = ReadFile(File("killed-id"));
    ASSERT_FALSE(killed.empty());
    store.LoadAll();
    EXPECT_EQ(store.InterruptedAdds(), std::vector<MeetingId>{killed});

    // This program's own add is not interrupted; finished, its mark goes.
    store.setClock([] { return DateParts{2099, 1, 1, 0, 0, 0}; }, [] {});
    const MeetingId mine = store.BeginAdding(Record(""));
    ASSERT_FALSE(mine.empty());
    EXPECT_EQ(store.InterruptedAdds(), std::vector<MeetingId>{killed});
    // A program started again may get the process id of the one killed.
    MeetingStore restarted([&] { return dir.path(); });
    restarted.LoadAll();
    EXPECT_EQ(restarted.InterruptedAdds(), (std::vector<MeetingId>{killed, mine}));
    store.FinishAdding(mine);
    EXPECT_EQ(store.InterruptedAdds(), std::vector<MeetingId>{killed});
    EXPECT_TRUE(Exists("meeting" + mine + ".mtg"));

    // Not kept: the meeting goes with its item files and its mark.
    ASSERT_TRUE(store.DeleteMeeting(killed));
    EXPECT_FALSE(Exists("agenda" + killed + ".agd"));
    EXPECT_TRUE(store.InterruptedAdds().empty());

    // A mark whose meeting was never written goes without a question; one
    // whose program still runs stays.
    WriteFile(File(".meeting2001010100000010.adding"), "999999\n");
    MeetingRecord other = Record("other");
    other.id = "2002010100000010";
    WriteFile(File("meeting2002010100000010.mtg"), EncodeMeeting(other));
    WriteFile(File(".meeting2002010100000010.adding"), "1\n");
    store.LoadAll();
    EXPECT_TRUE(store.InterruptedAdds().empty());
    EXPECT_FALSE(Exists(".meeting2001010100000010.adding"));
    EXPECT_TRUE(Exists(".meeting2002010100000010.adding"));
}

}  // namespace
}  // namespace krx

namespace krx {
namespace {

MeetingFiles FilesWithAttendees() {
    MeetingFiles files;
    files.meeting = EncodeMeeting(Record("imported"));
    files.items[static_cast<std::size_t>(ItemKind::Attendees)] = EncodeStrings({"Ann"});
    return files;
}

TEST_F(CommitTest, AnAddWithItemsCutShortLeavesNoPartOfItAndItsIdIsPassedOver) {
    // What a program killed after placing the item files leaves: its mark
    // and an attendee file, no meeting file.
    const pid_t gone = ::fork();
    if (gone == 0) ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    const std::string cut = "2004030509070210";
    WriteFile(File(".meeting" + cut + ".adding"), std::to_string(gone) + "\n");
    WriteFile(ItemFileName(dir.path(), ItemKind::Attendees, cut), EncodeStrings({"Half"}));

    store.LoadAll();
    store.setClock([] { return DateParts{2004, 3, 5, 9, 7, 2}; }, [] { ADD_FAILURE() << "an add waited"; });
    StoreStatus status;
    const MeetingId id = store.AddMeetingFiles(FilesWithAttendees(), &status);
    ASSERT_TRUE(status.ok) << status.message;
    EXPECT_EQ(id, "2004030509070310");
    EXPECT_EQ(store.ReadAttendees(id).items, std::vector<std::string>{"Ann"});
    EXPECT_EQ(store.Lookup(id).id, id);
    EXPECT_EQ(DecodeMeeting(ReadFile(File("meeting" + id + ".mtg"))).id, id);

    MeetingStore restarted([&] { return dir.path(); });
    restarted.LoadAll();
    EXPECT_TRUE(restarted.InterruptedAdds().empty());
    EXPECT_FALSE(Exists(".meeting" + cut + ".adding"));
    EXPECT_FALSE(Exists("Attendees" + cut + ".atn"));
    EXPECT_TRUE(Exists("Attendees" + id + ".atn"));
    EXPECT_EQ(Leftovers(), std::vector<std::string>{});
}

}  // namespace
}  // namespace krx
