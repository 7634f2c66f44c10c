// The quick-add sheet as drawn, probed at a few pixels (and saved for
// looking at when KRX_SNAPSHOT_DIR names a folder).
#include <gtest/gtest.h>

#include "tests/support/dialogscript.h"
#include "tests/support/probes.h"

#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>

#include "editor/quicksheet.h"

namespace krx {
namespace {

// The picture is taken inside the exec callback, while run() has the sheet set up; the callback
// then cancels, so no meeting is added.
TEST(Snapshot, QuickAddSheet) {
    QTemporaryDir folder;
    MeetingStore store([&] { return folder.path().toStdString(); });
    CQuickSheet sheet(store, "Quickly Add a Meeting");
    test::DialogScript script;
    script.exec = [&](QDialog& d) {
        auto& s = static_cast<CQuickSheet&>(d);
        s.page()->titleEdit()->setText("Budget review");
        s.page()->venueEdit()->setText("Room 4");
        s.show();
        const QImage shot = test::Snapshot(s.grab(), "quickadd.png");
        QLineEdit* title = s.page()->titleEdit();
        // The title field's rectangle in the sheet's coordinates, because the grabbed picture
        // covers the whole sheet.
        const QRect box(title->mapTo(&s, QPoint(0, 0)), title->size());
        // The background colour is sampled near the field's right end, past the short title, so
        // the ink count doesn't rest on a fixed theme colour.
        const QRgb base = test::Pixel(shot, box.right() - 4, box.center().y());
        // Looks at the left half without the frame: in a field covering x = 0 to 199 the rectangle
        // runs from 3 to 99.
        EXPECT_GT(test::InkIn(shot, box.adjusted(3, 3, -box.width() / 2, -3), base), 30) << "the typed title";
        // A strip near the right end must be plain background, which shows that the ink on the
        // left is text and not a fill or pattern.
        EXPECT_EQ(test::InkIn(shot, QRect(box.right() - 30, box.top() + 4, 20, box.height() - 8), base), 0);
        return int(QDialog::Rejected);
    };
    sheet.run();
}

}  // namespace
}  // namespace krx

#include "editor/agendalist.h"
#include "editor/agendapage.h"
#include "editor/detailpage.h"
#include "editor/meetingsheet.h"
#include "storage/itemfiles.h"

namespace krx {
namespace {

// A meeting with something on every page, for pictures of the sheet.
struct FilledMeeting {
    QTemporaryDir folder;
    // The callback holds this object's address, so a FilledMeeting is used where it was made and
    // not copied. The folder is declared first and so outlives the store.
    MeetingStore store{[this] { return folder.path().toStdString(); }};
    std::string id = "2004030509070210";
    FilledMeeting() {
        MeetingRecord r;
        r.id = id;
        r.title = "Budget review";
        r.reference = "FIN-7";
        r.venue = "Room 4";
        r.presidedBy = "Ann";
        r.notes = "Bring the figures.\r\nSecond line.";
        r.date = OleDateTime::FromParts(2004, 3, 5, 9, 30, 0);
        r.iconIndex = 40;
        store.ModifyMeeting(r);
        // The middle entry has two lines, so the pictures also show how a line break in an item is
        // drawn.
        store.WriteAgenda(id, {AgendaItem{OleDateTime::FromParts(2004, 3, 5, 9, 10, 0), "Opening"},
                               AgendaItem{OleDateTime::FromParts(2004, 3, 5, 9, 30, 0), "Figures\r\nfor Q1"},
                               AgendaItem{OleDateTime::FromParts(2004, 3, 5, 14, 5, 0), "Close"}});
        // The last name is UTF-8. Its literal is split before "berg" because b and e are hex
        // digits and would be read as part of the \x96 escape.
        store.WriteAttendees(id, {"Ann", "Bo", "\xC3\x85sa \xC3\x96" "berg"});
        store.WriteMinutes(id, {"Budget agreed.", "Two lines\r\nhere"});
        store.WriteTodos(id, {TodoItem{"Send figures", High, 0}, TodoItem{"Book room", Low, 1},
                              TodoItem{"Call Bo", Medium, 0}});
    }
};

TEST(Snapshot, MeetingSheetWizardSteps) {
    FilledMeeting m;
    CMeetingSheet sheet(m.store, {}, SheetRequest{m.id, true, QString()});
    sheet.show();
    for (int step = 0; step < CMeetingSheet::kPageCount; ++step) {
        // Selects the two-line entry, so that the agenda picture includes a current row.
        if (step == 1) sheet.agendaPage()->list()->setCurrentRow(1);
        // The temporary string lives until the end of the full expression, so the pointer from
        // constData() stays good during the Snapshot call. Keeping it in a variable would not
        // work.
        const QImage shot = test::Snapshot(sheet.grab(), QString("wizard-%1.png").arg(step + 1).toLatin1().constData());
        // Step 1 is drawn differently from the rest: it has a picture where the others have a
        // white band with their title.
        if (step == 0) {
            EXPECT_NE(test::Pixel(shot, 20, 40), test::Rgb(255, 255, 255)) << "the watermark on step 1";
        } else {
            EXPECT_EQ(test::Pixel(shot, 4, 4), test::Rgb(255, 255, 255)) << "the header band";
            EXPECT_GT(test::InkIn(shot, QRect(10, 8, 150, 20), test::Rgb(255, 255, 255)), 30) << "its title";
        }
        // Called after the picture, so that step and the page on show stay in line.
        sheet.Next();
    }
}

TEST(Snapshot, MeetingSheetTabs) {
    FilledMeeting m;
    CMeetingSheet sheet(m.store, {}, SheetRequest{m.id, false, "Modify Meeting"});
    sheet.show();
    for (int tab = 0; tab < CMeetingSheet::kPageCount; ++tab) {
        sheet.setCurrentIndex(tab);
        const QImage shot = test::Snapshot(sheet.grab(), QString("tabbed-%1.png").arg(tab + 1).toLatin1().constData());
        QWidget* page = sheet.page(tab);
        const QRect area(page->mapTo(&sheet, QPoint(0, 0)), page->size());
        // The page's bottom right corner serves as background. A blank page would give almost no
        // ink, while labels and controls give well over 500 pixels.
        EXPECT_GT(test::InkIn(shot, area, test::Pixel(shot, area.right() - 2, area.bottom() - 2)), 500);
    }
}

}  // namespace
}  // namespace krx

#include <QListWidget>
#include <QPlainTextEdit>

#include "editor/iconpicker.h"
#include "editor/minutespage.h"
#include "editor/todopage.h"

namespace krx {
namespace {

TEST(Snapshot, ItemDialogs) {
    CAgendaDlg agenda;
    agenda.setText("Figures\nfor Q1");
    CTodoDlg todo;
    todo.setTodo("Send figures", High, 1);
    CMinuteDlg minute;
    minute.setText("Budget agreed.");
    CIconPickerDlg picker(40);
    // text is the widget that must show some ink. For the icon picker that is its list, since it
    // has no text field.
    struct Shot { QDialog* dialog; const char* name; QWidget* text; };
    for (const Shot& s : {Shot{&agenda, "agenda-dialog.png", agenda.textEdit()},
                          Shot{&todo, "todo-dialog.png", todo.textEdit()},
                          Shot{&minute, "minute-dialog.png", minute.textEdit()},
                          Shot{&picker, "icon-picker.png", picker.list()}}) {
        s.dialog->show();
        const QImage shot = test::Snapshot(s.dialog->grab(), s.name);
        const QRect box(s.text->mapTo(s.dialog, QPoint(0, 0)), s.text->size());
        // Four pixels are cut from each side so that the frame can't pass for content.
        EXPECT_GT(test::InkIn(shot, box.adjusted(4, 4, -4, -4), test::Rgb(255, 255, 255)), 30) << s.name;
    }
}

}  // namespace
}  // namespace krx
