// Writes the user guide's pictures: the main window and each view with a
// small sample folder of meetings, the navigation and Quick View panes, and
// the sheets, all drawn offscreen by the program's own widgets. The pictures
// are stored with a palette to keep them small.
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLocale>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "calendar/calendarpage.h"
#include "calendar/shared/displaymode.h"
#include "editor/meetingsheet.h"
#include "editor/quicksheet.h"
#include "panes/leftlistview.h"
#include "panes/rightlistview.h"
#include "shell/helpwindow.h"
#include "shell/guide.h"
#include "shell/mainframe.h"
#include "shell/preferencesdlg.h"
#include "storage/meetingstore.h"

using namespace krx;

namespace {

// Both modes of main set this before their first Save, which puts it in front of each file name.
QString outDir;
// Goes false at the first picture that can't be written and is never set back. The later pictures
// are still tried, and main turns the flag into exit status 1.
bool ok = true;

// `maxHeight` keeps only the top of a tall control (0: all of it).
void Save(QWidget* widget, const QString& name, int maxWidth = 0, int maxHeight = 0) {
    // The crop is in the widget's own pixels and comes before the scaling. With limits of 600 and
    // 300, a control of 800x500 is cut to 800x300 and then shrunk to 600x225. A narrower one keeps
    // its size, as nothing is enlarged.
    QRect area = widget->rect();
    if (maxHeight > 0) area.setHeight(std::min(area.height(), maxHeight));
    QImage image = widget->grab(area).toImage();
    if (maxWidth > 0 && image.width() > maxWidth)
        image = image.scaledToWidth(maxWidth, Qt::SmoothTransformation);
    // The palette comes after the scaling, because smooth scaling blends colours and needs
    // full-colour pixels. Without dithering, flat areas stay flat and compress well.
    image = image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither);
    const QString path = outDir + QLatin1Char('/') + name;
    // Qt reads the 9 on its scale of 0 to 100, where a low number asks PNG for a smaller file; the
    // pixels stay the same.
    if (!image.save(path, "PNG", 9)) {
        std::fprintf(stderr, "guideshots: cannot write %s\n", qPrintable(path));
        ok = false;
    } else {
        std::printf("%s %dx%d\n", qPrintable(name), image.width(), image.height());
    }
}

// Year, month and presider are the same for the whole sample, so a caller gives only the day and
// the time.
void Put(MeetingStore& store, const char* id, const char* title, int d, int h, int mi, const char* venue, int icon) {
    MeetingRecord r;
    r.id = id;
    r.title = title;
    r.venue = venue;
    r.presidedBy = "A. Okafor";
    r.iconIndex = icon;
    r.date = OleDateTime::FromParts(2026, 12, d, h, mi, 0);
    store.ModifyMeeting(r);
}

// This store ends with the function. main opens another one on the same folder, so the files are
// what passes the sample on.
void Fill(const std::string& folder) {
    MeetingStore store([folder] { return folder; });
    // Four meetings share the 15th, the day main goes to, and the others are spread over December
    // to give the week and month views something to show.
    Put(store, "2026120109000010", "Budget review", 15, 9, 30, "Room 4", 3);
    Put(store, "2026120109000110", "Design sync", 15, 9, 0, "Studio", 7);
    Put(store, "2026120109000210", "Supplier call", 15, 11, 0, "Phone", 12);
    Put(store, "2026120109000310", "Team lunch", 15, 13, 0, "Canteen", 20);
    Put(store, "2026120109000410", "Board meeting", 3, 10, 0, "Main hall", 1);
    Put(store, "2026120109000510", "Quarter planning", 8, 14, 0, "Room 2", 5);
    Put(store, "2026120109000610", "Hiring panel", 17, 15, 30, "Room 4", 9);
    Put(store, "2026120109000710", "Year-end review", 22, 10, 0, "Main hall", 2);
    // main repeats this id for Quick View, the report and the sheets, so a change here must be
    // made there too.
    const std::string id = "2026120109000010";
    store.WriteAgenda(id, {{OleDateTime::FromParts(2026, 12, 15, 9, 30, 0), "Last quarter's spending"},
                           {OleDateTime::FromParts(2026, 12, 15, 10, 0, 0), "Next year's budget"}});
    store.WriteAttendees(id, {"A. Okafor", "B. Lindqvist", "C. Mendes"});
    store.WriteMinutes(id, {"Spending was 4% under plan.", "The travel budget stays as it is."});
    store.WriteTodos(id, {{"Send the figures to the board", High, 0}, {"Book the room for January", Low, 1}});
    store.WriteTodos("2026120109000410", {{"Circulate the annual report", Medium, 0}, {"Confirm the auditors", High, 1}});
    store.WriteTodos("2026120109000510", {{"Draft the first-quarter goals", Medium, 0}, {"Ask each team for its plan", Low, 0}});
}

}  // namespace

int main(int argc, char** argv) {
    // Qt picks its platform when the QApplication is built, so this has to come first. The last
    // argument replaces a value the user has already set.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("LC_ALL", "en_US.UTF-8", 1);
    setenv("LANG", "en_US.UTF-8", 1);
    // An empty settings folder keeps the user's own preferences out of the pictures. It is
    // declared before the application and so is removed after it.
    QTemporaryDir configHome;
    setenv("XDG_CONFIG_HOME", configHome.path().toLocal8Bit().constData(), 1);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QApplication app(argc, argv);
    // QApplication has by now taken its own options out of argc and argv, so only the tool's
    // arguments are counted.
    if (argc < 2) {
        std::fprintf(stderr, "usage: guideshots FOLDER [PAGE...]\n"
                             "  writes the guide's pictures to FOLDER; with PAGEs, only pictures of\n"
                             "  those pages of the help window (for looking at them)\n");
        return 2;
    }
    if (argc > 2) {
        outDir = QString::fromLocal8Bit(argv[1]);
        QDir().mkpath(outDir);
        CHelpWindow help(BuiltInGuideRoot());
        help.resize(940, 640);
        help.show();
        for (int i = 2; i < argc; ++i) {
            help.ShowPage(QString::fromLocal8Bit(argv[i]));
            QApplication::processEvents();
            // The name is cut at its first dot: "day.html" gives "page-day.png". Pages that share
            // that part overwrite each other's picture.
            Save(&help, QStringLiteral("page-%1.png").arg(QString::fromLocal8Bit(argv[i]).section('.', 0, 0)));
        }
        return ok ? 0 : 1;
    }
    outDir = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(outDir);

    QTemporaryDir work;
    // The frame gets this string's address and the store's lambda a reference to it, so it must
    // outlive both.
    std::string folder = work.path().toStdString();
    Fill(folder);
    MeetingStore store([&folder] { return folder; });
    CMainFrame frame(&folder, &store);
    frame.resize(1000, 640);
    frame.show();
    // show() leaves work in the event queue; it is run here, and again after later changes, so
    // that a picture has the finished state.
    QApplication::processEvents();
    frame.AddToQuickView("2026120109000010");
    frame.AddToQuickView("2026120109000410");
    QApplication::processEvents();

    CCalendarPage* page = frame.calendar();
    const OleDateTime day = OleDateTime::FromParts(2026, 12, 15, 9, 0, 0);
    page->GoToDate(day);
    frame.setPickerDateTime(day);
    page->SwitchMode(ModeDay);
    QApplication::processEvents();
    Save(&frame, "main-day.png", 800);
    // The visible control depends on the mode, so it is asked for again after each switch.
    Save(page->visibleControl(), "day.png", 600, 300);
    // The first pair fixes the element type, and the two braced ones are converted to it.
    for (auto [mode, name] : {std::pair{ModeAgenda, "agenda.png"}, {ModeWeek, "week.png"}, {ModeMonth, "month.png"}}) {
        page->SwitchMode(mode);
        QApplication::processEvents();
        Save(page->visibleControl(), name, 600);
    }
    page->SwitchMode(ModeTodos);
    QApplication::processEvents();
    Save(page->visibleControl(), "todos-list.png", 600);
    frame.ViewMeeting("2026120109000010");
    QApplication::processEvents();
    Save(page->visibleControl(), "report.png", 600);
    Save(frame.navigationPane(), "navigation.png", 120);
    Save(frame.quickViewPane(), "quick-view.png", 140);

    CPreferencesDlg prefs(CPreferencesDlg::FromCommand, "/home/you/Documents/Meeting Files");
    prefs.show();
    Save(&prefs, "preferences.png", 360);

    SheetRequest add{"2026120109000010", true, QString()};
    CMeetingSheet wizard(store, {}, add);
    wizard.show();
    QApplication::processEvents();
    Save(&wizard, "wizard.png", 480);
    SheetRequest modify{"2026120109000010", false, QStringLiteral("Modify Meeting")};
    CMeetingSheet tabs(store, {}, modify);
    // Tabs count from 0, so this is the third.
    tabs.setCurrentIndex(2);
    tabs.show();
    QApplication::processEvents();
    Save(&tabs, "todos.png", 480);

    CQuickSheet quick(store, QStringLiteral("Quickly Add a Meeting"));
    quick.show();
    QApplication::processEvents();
    Save(&quick, "quick-add.png", 360);

    CHelpWindow help(BuiltInGuideRoot());
    help.ShowPage(QStringLiteral("day.html"));
    help.show();
    QApplication::processEvents();
    // The resize needs its own round of events, so that the page is laid out anew before the
    // picture is taken. At 900x600 it is then scaled to 600x400.
    help.resize(900, 600);
    QApplication::processEvents();
    Save(&help, "help-window.png", 600);
    return ok ? 0 : 1;
}
