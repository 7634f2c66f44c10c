#pragma once
// Shared set-up for the shell tests: a private settings store, a temporary
// working folder and scripted answers for every modal step.
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "editor/meetingsheet.h"
#include "res/strings.h"
#include "shell/mainframe.h"
#include "shell/preferencesdlg.h"
#include "shell/settings.h"
#include "shell/storemessages.h"
#include "storage/meetingstore.h"

namespace krx::test {

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        OpenUserSettings()->clear();
        messages.clear();
        SetMessageHandler([this](const QString& text, MessageKind kind) {
            messages.push_back(text);
            return kind == MessageKind::Confirm ? answer : MessageAnswer::Ok;
        });
        SetNoticeHandler([this](const QString& text) { notices.push_back(text); });
        SetMeetingSheetRunner([this](const SheetRequest& r) {
            sheets.push_back(r);
            return sheetResult;
        });
        workingDirectory = dir.path().toStdString();
    }
    void TearDown() override {
        SetMessageHandler({});
        SetNoticeHandler({});
        SetMeetingSheetRunner({});
        CPreferencesDlg::SetRunner({});
        CPreferencesDlg::SetFolderBrowser({});
        CMainFrame::SetDialogRunner({});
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

    QTemporaryDir dir;
    std::string workingDirectory;
    std::vector<QString> messages;
    std::vector<QString> notices;
    std::vector<SheetRequest> sheets;
    MessageAnswer answer = MessageAnswer::Yes;
    SheetResult sheetResult = SheetResult::Finish;
};

}  // namespace krx::test
