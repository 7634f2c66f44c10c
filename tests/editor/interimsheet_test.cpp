#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <gtest/gtest.h>

#include "editor/interimsheet.h"
#include "support/fakehost.h"

namespace krx::test {
namespace {

QByteArray FileBytes(const std::string& path) {
    QFile f(QString::fromStdString(path));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class InterimSheetTest : public ::testing::Test {
protected:
    void SetUp() override {
        MeetingRecord r;
        r.id = "2004010114300010";
        r.title = "Caf\xE9 talk";  // Windows-1252 bytes from an older file
        r.notes = "one\r\ntwo";
        r.date = OleDateTime(37987.604166666664, 0);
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
    ASSERT_TRUE(QDir(QString::fromStdString(host.dir())).removeRecursively());
    sheet.accept();
    EXPECT_NE(sheet.result(), QDialog::Accepted);
    ASSERT_EQ(host.failures.size(), 1u);
    EXPECT_EQ(host.store().Lookup("2004010114300010").title, "Caf\xE9 talk");
}

}  // namespace
}  // namespace krx::test
