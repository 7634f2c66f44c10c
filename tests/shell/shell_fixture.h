#pragma once
// Shared set-up for the shell tests: a private settings store, a temporary
// working folder and scripted answers for every modal step.
#include <QCoreApplication>
#include <QDir>
#include <QMouseEvent>
#include <QScrollBar>
#include <QLabel>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "calendar/day/daylistctrl.h"
#include "editor/meetingsheet.h"
#include "res/strings.h"
#include "shell/mainframe.h"
#include "shell/preferencesdlg.h"
#include "shell/settings.h"
#include "shell/storemessages.h"
#include "storage/meetingstore.h"
#include "tests/support/dialogscript.h"

namespace krx::test {

// A left-button press, move or release at a point of `target`.
inline void SendMouse(QWidget* target, QEvent::Type type, QPoint local) {
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
    QMouseEvent e(type, QPointF(local), QPointF(target->mapToGlobal(local)),
                  type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &e);
}

// Drags the first box of hour `fromRow` by its picture to hour `toRow`, with
// the day scrolled to 8:00 first.
inline void DragDayBox(CDayListCtrl& day, int fromRow, int toRow) {
    day.verticalScrollBar()->setValue(day.rowBounds(8).top - day.rowBounds(0).top);
    const QPoint from(40, day.rowBounds(fromRow).top + 5);
    const QPoint to(300, day.rowBounds(toRow).top + 20);
    SendMouse(day.viewport(), QEvent::MouseButtonPress, from);
    SendMouse(day.viewport(), QEvent::MouseMove, to);
    SendMouse(day.viewport(), QEvent::MouseButtonRelease, to);
}

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        OpenUserSettings()->clear();
        // Reminders only where a test asks for them: a meeting added "now"
        // would otherwise be reminded of in the middle of another test.
        OpenUserSettings()->setValue(QStringLiteral("Reminder/Minutes"), 0);
        messages.clear();
        kinds.clear();
        script.message = [this](const QString& text, MessageKind kind) {
            messages.push_back(text);
            kinds.push_back(kind);
            return kind != MessageKind::Error ? answer : MessageAnswer::Ok;
        };
        script.modeless = [this](QDialog& window) {
            // The summary line of the window (the first label with text).
            for (const QLabel* label : window.findChildren<QLabel*>())
                if (!label->text().isEmpty()) {
                    notices.push_back(label->text());
                    break;
                }
        };
        // The meeting sheet answers with `sheetResult` (after `sheetAction`,
        // when set); every other dialog goes to `dialogExec`.
        script.exec = [this](QDialog& dialog) {
            if (auto* sheet = dynamic_cast<CMeetingSheet*>(&dialog)) {
                const SheetRequest r{sheet->meetingId(), sheet->isWizard(), sheet->windowTitle()};
                sheets.push_back(r);
                if (sheetDriver) return sheetDriver(*sheet);
                const SheetResult result = sheetAction ? sheetAction(r) : sheetResult;
                return result == SheetResult::Cancel ? int(QDialog::Rejected) : int(QDialog::Accepted);
            }
            return dialogExec ? dialogExec(dialog) : int(QDialog::Rejected);
        };
        workingDirectory = dir.path().toStdString();
    }
    void TearDown() override {
        OpenUserSettings()->clear();
    }

    MeetingRecord Meeting(const std::string& title, int y, int mo, int d, int h, int mi) {
        MeetingRecord r;
        r.title = title;
        r.date = OleDateTime::FromParts(y, mo, d, h, mi, 0);
        return r;
    }
    // Adds a meeting file directly, with a fixed id.
    std::string Put(const std::string& id, const std::string& title) {
        MeetingStore other([this] { return workingDirectory; });
        MeetingRecord r = Meeting(title, 2004, 1, 1, 9, 0);
        r.id = id;
        EXPECT_TRUE(other.ModifyMeeting(r).ok);
        return id;
    }
    std::string FilePath(const std::string& id) const { return workingDirectory + "/meeting" + id + ".mtg"; }
    bool Exists(const std::string& path) const { return QFileInfo::exists(QString::fromStdString(path)); }

    DialogScript script;
    std::function<SheetResult(const SheetRequest&)> sheetAction;
    // When set, drives the real sheet (press Next, type, ...) and returns its result code.
    std::function<int(CMeetingSheet&)> sheetDriver;
    std::function<int(QDialog&)> dialogExec;
    QTemporaryDir dir;
    std::string workingDirectory;
    std::vector<QString> messages;
    std::vector<MessageKind> kinds;
    std::vector<QString> notices;
    std::vector<SheetRequest> sheets;
    MessageAnswer answer = MessageAnswer::Yes;
    SheetResult sheetResult = SheetResult::Finish;
};

}  // namespace krx::test
