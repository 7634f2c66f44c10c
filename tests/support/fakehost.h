#pragma once
// A scriptable stand-in for the main frame, for calendar and pane tests.
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "calendar/calendarhost.h"
#include "storage/meetingstore.h"

namespace krx::test {

class FakeHost : public CalendarHost {
public:
    FakeHost() : store_([this] { return dir_.path().toStdString(); }) {}

    MeetingStore& store() override { return store_; }
    QSize layoutSize() const override { return layout; }
    OleDateTime pickerDateTime() const override { return picker; }
    void setPickerDateTime(const OleDateTime& d) override { picker = d; }
    void SetPickerFormat() override { ++pickerFormatCalls; }
    bool panesReady() const override { return ready; }
    bool exportEntryShown() const override { return exportShown; }
    void showExportEntry() override { exportShown = true; }
    void hideExportEntry() override { exportShown = false; ++hideExportCalls; }
    void AddMeetingAt(const OleDateTime& d) override { added.push_back(d); }
    void ModifyMeetingById(const std::string& id) override { calls.push_back("Modify " + id); }
    void DeleteMeetingById(const std::string& id) override { calls.push_back("Delete " + id); }
    void ViewMeeting(const std::string& id) override { calls.push_back("View " + id); }
    void AddToQuickView(const std::string& id) override { calls.push_back("QuickView " + id); }
    void reportStoreFailure(const StoreStatus& s) override { failures.push_back(s); }

    std::string dir() const { return dir_.path().toStdString(); }

    QSize layout{995, 650};
    OleDateTime picker = OleDateTime::FromParts(2004, 1, 1, 9, 0, 0);
    bool ready = true;
    bool exportShown = false;
    int pickerFormatCalls = 0;
    int hideExportCalls = 0;
    std::vector<OleDateTime> added;
    std::vector<std::string> calls;
    std::vector<StoreStatus> failures;

private:
    QTemporaryDir dir_;
    MeetingStore store_;
};

}  // namespace krx::test
