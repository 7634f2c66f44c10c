/*
 * Plays both roles a view talks to, the host it asks for state and the target of its commands,
 * over a real MeetingStore in a temporary folder. Requests to view, modify, delete, export or add
 * are only written down in `calls` or `added` and leave the store alone. A to-do state change and
 * a reschedule do write to the store; a failed write leaves its status in `failures`, where the
 * callback from reporter() also puts what it is given.
 */
#pragma once
// A scriptable stand-in for the main frame, for calendar and pane tests.
#include <QTemporaryDir>
#include <functional>
#include <string>
#include <vector>

#include "calendar/shared/calendarhost.h"
#include "controls/layoutsize.h"
#include "storage/meetingstore.h"

namespace krx::test {

class FakeHost : public CalendarHost, public MeetingCommands {
public:
    FakeHost() : store_([this] { return dir_.path().toStdString(); }) {}

    // The test's own, writable access to the store.
    MeetingStore& store() { return store_; }
    const MeetingStore& meetings() const override { return store_; }
    MeetingCommands& commands() override { return *this; }
    QSize layoutSize() const override { return layout; }
    OleDateTime pickerDateTime() const override { return picker; }
    void setPickerDateTime(const OleDateTime& d) override { picker = d; }
    void SetPickerFormat() override { ++pickerFormatCalls; }

    void AddMeetingAt(const OleDateTime& d) override { added.push_back(d); }
    void ModifyMeetingById(const std::string& id) override { calls.push_back("Modify " + id); }
    void DeleteMeetingById(const std::string& id) override { calls.push_back("Delete " + id); }
    void ViewMeeting(const std::string& id) override { calls.push_back("View " + id); }
    void AddToQuickView(const std::string& id) override { calls.push_back("QuickView " + id); }
    void ExportMeetingById(const std::string& id) override { calls.push_back("Export " + id); }
    void ModifyMeetingTodo(const std::string& id, int index) override {
        // Id and index share one string: id "m1" with index 2 is recorded as "ModifyTodo m1 2".
        calls.push_back("ModifyTodo " + id + " " + std::to_string(index));
    }
    void AddFollowUpMeeting(const std::string& id) override { calls.push_back("FollowUp " + id); }
    bool SetTodoState(const std::string& id, std::size_t index, const TodoItem& was, std::int32_t priority,
                      std::int32_t done) override {
        const StoreStatus status = store_.WriteTodoState(id, index, was, priority, done);
        if (!status) failures.push_back(status);
        return status.ok;
    }
    bool RescheduleMeeting(const std::string& id, const OleDateTime& date) override {
        // A blank record ends the call before any write and adds nothing to `failures`, so a test
        // can tell it from a write that failed.
        MeetingRecord record = store_.Lookup(id);
        if (record.isBlank()) return false;
        record.date = date;
        const StoreStatus status = store_.MoveMeeting(record).meeting;
        if (!status) failures.push_back(status);
        return status.ok;
    }

    // Collects what the editor would report.
    std::function<void(const StoreStatus&)> reporter() {
        return [this](const StoreStatus& s) { failures.push_back(s); };
    }

    std::string dir() const { return dir_.path().toStdString(); }

    QSize layout = DefaultLayoutSize();
    OleDateTime picker = OleDateTime::FromParts(2004, 1, 1, 9, 0, 0);
    int pickerFormatCalls = 0;
    std::vector<OleDateTime> added;
    std::vector<std::string> calls;
    std::vector<StoreStatus> failures;

private:
    // Declared before store_, whose callback reads it: the folder exists before the store is built
    // and is removed only after the store is gone.
    QTemporaryDir dir_;
    MeetingStore store_;
};

}  // namespace krx::test
