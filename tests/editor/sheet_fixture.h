/*
 * Gives sheet tests one stored meeting, a sheet opened on it and canned replies to whatever the
 * sheet asks. Message boxes are recorded and answered from one field, while dialogs take their
 * replies from a queue, first in, first out. A test stores the meeting with Put or PutDefault,
 * calls Open, and queues each reply with Then before the action that brings up the dialog.
 */
#pragma once
// A meeting in a temporary folder, a sheet on it, and scripted answers for
// the dialogs the sheet opens.
#include <QDialog>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "controls/text.h"
#include "editor/meetingsheet.h"
#include "storage/itemfiles.h"
#include "support/dialogscript.h"
#include "support/fakehost.h"

namespace krx::test {

inline constexpr const char* kId = "2004010114300010";

class SheetTest : public ::testing::Test {
protected:
    void SetUp() override {
        script.message = [this](const QString& text, MessageKind kind) {
            messages.push_back(text);
            return kind == MessageKind::Confirm ? answer : MessageAnswer::Ok;
        };
        script.exec = [this](QDialog& d) {
            // A dialog without a queued reply is cancelled, so a test can't hang on it.
            if (dialogs.empty()) return int(QDialog::Rejected);
            auto next = dialogs.front();
            // Taken off the queue before it runs, so a reply that opens a further dialog gets the
            // next entry, not itself again.
            dialogs.erase(dialogs.begin());
            return next(d);
        };
    }

    // Stores a meeting under kId.
    void Put(const MeetingRecord& record) {
        MeetingRecord r = record;
        r.id = kId;
        ASSERT_TRUE(host.store().ModifyMeeting(r).ok);
    }
    void PutDefault() {
        MeetingRecord r;
        r.title = "Caf\xE9 talk";  // Windows-1252 bytes from an older file
        r.notes = "one\r\ntwo";
        r.venue = "Hall";
        // The whole part counts days from 1899-12-30 and the fraction is the time of day:
        // 0.604166... x 24 = 14.5 hours.
        r.date = OleDateTime(37987.604166666664, 0);  // 2004-01-01 14:30
        r.iconIndex = 40;
        Put(r);
    }
    std::string MeetingBytes() {
        std::string bytes;
        host.store().ReadMeetingFile(kId, bytes);
        return bytes;
    }
    std::string ItemBytes(ItemKind kind) {
        QFile f(QString::fromStdString(ItemFileName(host.dir(), kind, kId)));
        // A marker keeps a file that can't be opened apart from an empty one.
        if (!f.open(QIODevice::ReadOnly)) return "<none>";
        const QByteArray b = f.readAll();
        return std::string(b.constData(), static_cast<std::size_t>(b.size()));
    }
    bool ItemFileExists(ItemKind kind) {
        return QFile::exists(QString::fromStdString(ItemFileName(host.dir(), kind, kId)));
    }
    // Queues the answer to the next dialog the program runs.
    template <class Dlg>
    void Then(std::function<int(Dlg&)> reply) {
        dialogs.push_back([reply](QDialog& d) {
            // A dialog of another type fails the test and is cancelled, so the reply never touches
            // the wrong class.
            auto* dlg = dynamic_cast<Dlg*>(&d);
            EXPECT_NE(dlg, nullptr) << "another dialog than expected";
            return dlg ? reply(*dlg) : int(QDialog::Rejected);
        });
    }

    CMeetingSheet& Open(bool wizard) {
        // The new sheet replaces the one held before, so references to the earlier sheet or its
        // pages are dead after this call.
        sheet = std::make_unique<CMeetingSheet>(host.store(), host.reporter(),
                                                SheetRequest{kId, wizard, wizard ? QString() : "Modify Meeting"});
        return *sheet;
    }

    FakeHost host;
    DialogScript script;
    std::vector<std::function<int(QDialog&)>> dialogs;
    std::vector<QString> messages;
    MessageAnswer answer = MessageAnswer::Yes;
    // Declared last, so the sheet is destroyed first, while the host and the script are still
    // there.
    std::unique_ptr<CMeetingSheet> sheet;
};

}  // namespace krx::test
