/*
 * Drives CInterimMeetingSheet without a user: each test opens a sheet on the one stored meeting,
 * sets fields through its edit widgets and calls accept() directly. The outcome is read from the
 * dialog's result, the store's record and the raw bytes of the meeting file. What links the tests
 * is that a field the user did not change must come through a save exactly as it was stored, even
 * if the widgets cannot show it faithfully.
 */
#include <QDir>
#include <QFile>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <gtest/gtest.h>

#include "editor/interimsheet.h"
#include "support/fakehost.h"
#include "support/zoneguard.h"

namespace krx::test {
namespace {

// A file that cannot be opened gives an empty array, the same as an empty file.
QByteArray FileBytes(const std::string& path) {
    QFile f(QString::fromStdString(path));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class InterimSheetTest : public ::testing::Test {
protected:
    void SetUp() override {
        MeetingRecord r;
        r.id = "2004010114300010";
        // The lone 0xE9 is not valid UTF-8, so decoding the title and encoding it again would
        // change its bytes.
        r.title = "Caf\xE9 talk";  // Windows-1252 bytes from an older file
        // Qt's text widgets hand lines back with a bare \n, so the \r\n shows whether untouched
        // notes were rewritten.
        r.notes = "one\r\ntwo";
        // Days since 30 December 1899: 37987 is 1 January 2004, and .604166 of a day is 14.5
        // hours, so 14:30.
        r.date = OleDateTime(37987.604166666664, 0);
        // A fatal failure in SetUp keeps the test body from running.
        ASSERT_TRUE(host.store().ModifyMeeting(r).ok);
        path = host.dir() + "/meeting2004010114300010.mtg";
    }
    FakeHost host;
    std::string path;
};

TEST_F(InterimSheetTest, UntouchedFieldsAreWrittenBackByteForByte) {
    const QByteArray before = FileBytes(path);
    CInterimMeetingSheet sheet(host.store(), host.reporter(), "2004010114300010", false, "Modify Meeting");
    sheet.accept();
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
    EXPECT_EQ(FileBytes(path), before);
}

TEST_F(InterimSheetTest, EditedFieldsAreStoredAsUtf8) {
    CInterimMeetingSheet sheet(host.store(), host.reporter(), "2004010114300010", true, QString());
    sheet.titleEdit()->setText(QString::fromUtf8("Caf\xC3\xA9 plans"));
    sheet.venueEdit()->setText("Hall");
    sheet.accept();
    const MeetingRecord r = host.store().Lookup("2004010114300010");
    EXPECT_EQ(r.title, "Caf\xC3\xA9 plans");
    EXPECT_EQ(r.venue, "Hall");
    EXPECT_EQ(r.notes, "one\r\ntwo");
}

TEST_F(InterimSheetTest, AFailedWriteIsReportedAndTheSheetStaysOpen) {
    CInterimMeetingSheet sheet(host.store(), host.reporter(), "2004010114300010", false, "Modify Meeting");
    sheet.titleEdit()->setText("New");
    // The sheet has already loaded the meeting, so only the write is left to fail.
    ASSERT_TRUE(QDir(QString::fromStdString(host.dir())).removeRecursively());
    sheet.accept();
    EXPECT_NE(sheet.result(), QDialog::Accepted);
    ASSERT_EQ(host.failures.size(), 1u);
    // The directory is gone, so this answer comes from memory: a failed write must not leave the
    // new title there.
    EXPECT_EQ(host.store().Lookup("2004010114300010").title, "Caf\xE9 talk");
}

// A stored date the local clock cannot show (a daylight-saving gap) or that
// is not valid at all is shown as well as it can be and never rewritten
// unless the user changes it.
TEST_F(InterimSheetTest, ADateTheUserDidNotChangeIsNeverRewritten) {
    test::ZoneGuard zone(test::kZoneWithGap);
    struct Case {
        const char* what;
        OleDateTime date;
    } cases[] = {
        {"in the gap", OleDateTime::FromParts(2021, 3, 14, 2, 30, 0)},
        {"invalid status", OleDateTime(44269.5, 1)},
        {"null status", OleDateTime(0.0, 2)},
    };
    for (const Case& c : cases) {
        MeetingRecord r = host.store().Lookup("2004010114300010");
        r.date = c.date;
        ASSERT_TRUE(host.store().ModifyMeeting(r).ok);
        const QByteArray before = FileBytes(path);
        CInterimMeetingSheet sheet(host.store(), host.reporter(), "2004010114300010", false, "Modify Meeting");
        sheet.accept();
        EXPECT_EQ(FileBytes(path), before) << c.what;
        // Changing the title forces a real write, which must still carry the stored date and
        // status instead of what the picker shows.
        CInterimMeetingSheet edited(host.store(), host.reporter(), "2004010114300010", false, "Modify Meeting");
        edited.titleEdit()->setText("Renamed");
        edited.accept();
        EXPECT_EQ(host.store().Lookup("2004010114300010").date, c.date) << c.what;
    }
}

TEST_F(InterimSheetTest, AGapTimeIsShownAsStored) {
    test::ZoneGuard zone(test::kZoneWithGap);
    MeetingRecord r = host.store().Lookup("2004010114300010");
    r.date = OleDateTime::FromParts(2021, 3, 14, 2, 30, 0);
    ASSERT_TRUE(host.store().ModifyMeeting(r).ok);
    CInterimMeetingSheet sheet(host.store(), host.reporter(), "2004010114300010", false, "Modify Meeting");
    // Date and time are compared apart because a local QDateTime for 2:30 would itself fall into
    // the gap.
    EXPECT_EQ(sheet.dateEdit()->dateTime().date(), QDate(2021, 3, 14));
    EXPECT_EQ(sheet.dateEdit()->dateTime().time(), QTime(2, 30));
}

}  // namespace
}  // namespace krx::test
