#pragma once
// The frame, as far as the calendar needs it, for the benchmarks that run the
// real calendar controls offscreen.
#include "calendar/shared/calendarhost.h"
#include "controls/layoutsize.h"
#include "storage/meetingstore.h"

namespace krx::bench {

inline constexpr int kHostYear = 2004, kHostMonth = 3, kHostDay = 9;

// The frame, as far as the calendar needs it; commands do nothing.
class BenchHost : public CalendarHost, public MeetingCommands {
public:
    explicit BenchHost(const MeetingStore& store) : store_(store) {}
    const MeetingStore& meetings() const override { return store_; }
    MeetingCommands& commands() override { return *this; }
    QSize layoutSize() const override { return DefaultLayoutSize(); }
    OleDateTime pickerDateTime() const override { return OleDateTime::FromParts(kHostYear, kHostMonth, kHostDay); }
    void setPickerDateTime(const OleDateTime&) override {}
    void SetPickerFormat() override {}
    void AddMeetingAt(const OleDateTime&) override {}
    void ModifyMeetingById(const std::string&) override {}
    void DeleteMeetingById(const std::string&) override {}
    void ViewMeeting(const std::string&) override {}
    void AddToQuickView(const std::string&) override {}
    void ExportMeetingById(const std::string&) override {}
    bool RescheduleMeeting(const std::string&, const OleDateTime&) override { return false; }

private:
    const MeetingStore& store_;
};

}  // namespace krx::bench
