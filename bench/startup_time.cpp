// How long the program takes from its start to the first frame on screen
// with a large folder, beside the same with an empty folder and beside how
// long LoadAll alone takes on the large one. A folder large enough is read
// in the background, so its first frame should come within 300 ms of the
// empty folder's. Not a test: it prints the figures.
//
//   startup_time [meetings[,meetings...]] [rounds]
//
// With several sizes, each is measured in turn and a table of them all
// closes the output.
//
// Each round starts this program again as a child that does what the
// program's main() does (offscreen) and reports the moment its main window
// has finished its first paint (with the large folder and with an empty one,
// alternately); the time counts from just before the child is started, so loading the program and its libraries is included. Between
// the starts, LoadAll alone is timed in another fresh child on the same
// folder, with an empty store as at start-up. The folder is in the page
// cache for both. With KRX_LOAD_THREADS set, LoadAll alone reads with that
// many threads (1: the caller's alone) rather than the machine's choice.
#include <QApplication>
#include <QEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "bench/meetingfolder.h"
#include "res/strings.h"
#include "shell/folderload.h"
#include "shell/krxapp.h"
#include "shell/mainframe.h"
#include "shell/settings.h"
#include "storage/meetingreader.h"

extern char** environ;

namespace {

double MonotonicMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// Marks the end of the main window's first paint: the first paint event of
// any of its widgets starts the frame; once that round of painting is done
// (the next turn of the event loop), the frame is on screen.
class FirstFrame : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!seen_ && event->type() == QEvent::Paint && watched->isWidgetType()) {
            seen_ = true;
            QTimer::singleShot(0, [] {
                std::printf("%.3f\n", MonotonicMs());
                std::fflush(stdout);
                std::_Exit(0);  // nothing to save: the settings are a throwaway copy
            });
        }
        return false;
    }

private:
    bool seen_ = false;
};

double ResidentBytes() {
    long pages = 0, resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(statm);
    }
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE));
}

// LoadAll alone, in a fresh process as at start-up (a process that has just
// freed a large map allocates more slowly): prints how long it took.
// Also prints the resident memory that the loaded store added, per meeting.
int LoadOnly(const char* dir) {
    // KRX_LOAD_THREADS=1 measures LoadAll on one thread, for comparison.
    if (const char* threads = std::getenv("KRX_LOAD_THREADS"); threads && *threads)
        krx::SetLoadThreads(static_cast<unsigned>(std::atoi(threads)));
    krx::MeetingStore store([dir] { return std::string(dir); });
    const double before = ResidentBytes();
    const double start = MonotonicMs();
    store.LoadAll();
    const double took = MonotonicMs() - start;
    const double perMeeting = (ResidentBytes() - before) / static_cast<double>(std::max<std::size_t>(1, store.map().size()));
    std::printf("%.3f %.1f %.0f\n", took, perMeeting, before);
    return store.map().empty() ? 1 : 0;
}

int Child(int argc, char** argv, bool waitForFolder) {
    // As main() does it, offscreen; or as the program did before it read
    // large folders in the background, for the figure beside.
    if (waitForFolder) krx::SetBackgroundLoadFiles(static_cast<std::size_t>(-1));
    QApplication qtApp(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Halcyra"));
    QApplication::setApplicationName(krx::KrxString(krx::str::kAppTitle));
    FirstFrame first;
    qtApp.installEventFilter(&first);
    krx::CKrxApp app;
    if (!app.InitInstance()) return 2;
    return QApplication::exec();
}

// Runs this program with `flag` (and `arg`); returns what it printed.
double RunChild(const char* self, const char* flag, const char* arg, double* started, double* second = nullptr,
                double* third = nullptr) {
    char* args[] = {const_cast<char*>(self), const_cast<char*>(flag), const_cast<char*>(arg), nullptr};
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) std::abort();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    // Qt's notes about the offscreen platform are of no interest here.
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    *started = MonotonicMs();
    pid_t pid = 0;
    if (posix_spawn(&pid, self, &actions, nullptr, args, environ) != 0) std::abort();
    ::close(pipeFds[1]);
    std::string out;
    char buffer[128];
    ssize_t got;
    while ((got = ::read(pipeFds[0], buffer, sizeof buffer)) > 0) out.append(buffer, static_cast<std::size_t>(got));
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    posix_spawn_file_actions_destroy(&actions);
    if (out.empty()) {
        std::fprintf(stderr, "the child showed no frame (status %d)\n", status);
        std::exit(1);
    }
    char* rest = nullptr;
    const double first = std::strtod(out.c_str(), &rest);
    if (second) *second = std::strtod(rest, &rest);
    if (third) *third = std::strtod(rest, nullptr);
    return first;
}

double StartUp(const char* self, bool waitForFolder = false) {
    double started = 0;
    const double shown = RunChild(self, waitForFolder ? "--child-waiting" : "--child", nullptr, &started);
    return shown - started;
}

double LoadAllAlone(const char* self, const std::string& dir, double* bytesPerMeeting, double* emptyBytes) {
    double started = 0;
    return RunChild(self, "--load", dir.c_str(), &started, bytesPerMeeting, emptyBytes);
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

struct Figures {
    int meetings = 0;
    double startup = 0, emptyStartup = 0, waiting = 0, load = 0, bytesPerMeeting = 0, emptyBytes = 0;
};

Figures Measure(const char* self, int count, int rounds) {
    // The children's settings: one pointing at the folder, one at an empty one.
    QTemporaryDir config, emptyConfig, empty;
    krx::bench::MeetingFolder folder(count);
    for (auto [home, dir] : {std::pair{&config, folder.dir}, std::pair{&emptyConfig, empty.path().toStdString()}}) {
        setenv("XDG_CONFIG_HOME", home->path().toLocal8Bit().constData(), 1);
        if (!krx::SaveAfterDirectoryChange(dir)) std::exit(1);
    }
    auto use = [](const QTemporaryDir& home) { setenv("XDG_CONFIG_HOME", home.path().toLocal8Bit().constData(), 1); };

    std::vector<double> startups, waitingStartups, emptyStartups, loads;
    Figures f;
    f.meetings = count;
    use(config);
    StartUp(self);  // warms the page cache and the font cache
    for (int round = 0; round < rounds; ++round) {
        use(config);
        startups.push_back(StartUp(self));
        waitingStartups.push_back(StartUp(self, true));
        use(emptyConfig);
        emptyStartups.push_back(StartUp(self));
        loads.push_back(LoadAllAlone(self, folder.dir, &f.bytesPerMeeting, &f.emptyBytes));
    }
    f.waiting = Median(waitingStartups);
    f.startup = Median(startups);
    f.emptyStartup = Median(emptyStartups);
    f.load = Median(loads);
    std::printf("meetings %d, rounds %d (medians)\n", count, rounds);
    std::printf("start-up to first frame  %8.1f ms\n", f.startup);
    std::printf("  with an empty folder   %8.1f ms\n", f.emptyStartup);
    std::printf("  beyond the empty one   %8.1f ms (goal: at most 300 ms)\n", f.startup - f.emptyStartup);
    std::printf("  waiting for the folder %8.1f ms (as before the background load)\n", f.waiting);
    std::printf("LoadAll                  %8.1f ms\n", f.load);
    std::printf("start-up beyond LoadAll  %8.1f ms\n", f.startup - f.load);
    std::printf("resident memory LoadAll added: %.0f bytes a meeting (goal: at most 300) beyond the %.1f MB of the "
                "program with its empty store\n\n",
                f.bytesPerMeeting, f.emptyBytes / 1048576.0);
    std::fflush(stdout);
    return f;
}

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (argc > 1 && std::string(argv[1]) == "--child") return Child(argc, argv, false);
    if (argc > 1 && std::string(argv[1]) == "--child-waiting") return Child(argc, argv, true);
    if (argc > 2 && std::string(argv[1]) == "--load") return LoadOnly(argv[2]);

    std::vector<int> counts;
    for (const char* at = argc > 1 ? argv[1] : "100000"; *at;) {
        char* end = nullptr;
        counts.push_back(static_cast<int>(std::strtol(at, &end, 10)));
        at = *end == ',' ? end + 1 : end;
        if (end == at && *at) return 1;
    }
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
    int qtArgc = 1;
    QCoreApplication settingsApp(qtArgc, argv);
    std::vector<Figures> all;
    for (const int count : counts) all.push_back(Measure(argv[0], count, rounds));
    if (all.size() > 1) {
        std::printf("%10s %12s %12s %12s %12s %12s %14s\n", "meetings", "first frame", "empty folder", "beyond",
                    "waiting", "LoadAll", "bytes/meeting");
        for (const Figures& f : all) {
            std::printf("%10d %9.1f ms %9.1f ms %9.1f ms %9.1f ms %9.1f ms %14.0f\n", f.meetings, f.startup,
                        f.emptyStartup, f.startup - f.emptyStartup, f.waiting, f.load, f.bytesPerMeeting);
        }
    }
    return 0;
}
