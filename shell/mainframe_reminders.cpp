// Reminders: given as desktop notifications, or in the status bar and Quick
// View when the desktop has no notification service.
#include <QLabel>
#include <QStatusBar>

#include "calendar/calendarpage.h"
#include "panes/rightlistview.h"
#include "shell/desktopnotifier.h"
#include "shell/mainframe.h"
#include "shell/reminders.h"
#include "shell/settings.h"

namespace krx {

void CMainFrame::CreateReminders() {
    reminderPane_ = new QLabel(this);
    reminderPane_->setObjectName(QStringLiteral("reminder"));
    reminderPane_->setTextFormat(Qt::RichText);
    reminderPane_->hide();
    // After the idle text (item 0), before the lock-key panes.
    statusBar()->insertPermanentWidget(1, reminderPane_);
    connect(reminderPane_, &QLabel::linkActivated, this, [this] {
        // Copied, because ForgetReminder clears reminderPaneId_ and the id is still needed to open
        // the meeting.
        const std::string id = reminderPaneId_;
        ForgetReminder(id);
        OpenFromReminder(id);
    });

    notifier_ = new CDesktopNotifier(this);
    notifier_->onOpen = [this](const std::string& id) { OpenFromReminder(id); };
    // The way back from the desktop: a notification that could not be given is shown in the frame
    // instead.
    notifier_->onFailed = [this](const ReminderMessage& m) { ShowReminderInFrame(m); };

    reminders_ = new CReminders(*store_, LocalNow, this);
    // The notifier exists by now, as GiveReminder uses it without a test.
    reminders_->remind = [this](const MeetingRecord& r) { GiveReminder(r); };
    reminders_->SetLeadMinutes(ReadReminderMinutes());
}

void CMainFrame::SetReminderMinutes(int minutes) {
    // An unchanged value is neither applied nor written again.
    if (!reminders_ || minutes == reminders_->leadMinutes()) return;
    reminders_->SetLeadMinutes(minutes);
    const SettingsSaved saved = SaveReminderMinutes(minutes);
    // Told once, as every other setting's failure is.
    if (saved || settingsFailureShown_) return;
    // The flag belongs to the whole frame, so a failure shown here counts for later ones too. The
    // new lead time applies even when saving it failed.
    settingsFailureShown_ = true;
    ReportSettingsFailure(saved, this);
}

void CMainFrame::GiveReminder(const MeetingRecord& record) {
    notifier_->Show(ReminderMessageFor(record, store_->ReadAgenda(record.id)));
}

void CMainFrame::ShowReminderInFrame(const ReminderMessage& message) {
    // The meeting may have gone while the service was asked.
    if (store_->Lookup(message.meetingId).isBlank()) return;
    QString line = message.body;
    line.replace(QLatin1Char('\n'), QStringLiteral(" · "));
    // The pane holds one reminder at a time; a newer one replaces the text and the id.
    reminderPaneId_ = message.meetingId;
    // The pane shows rich text, so title and body are escaped to appear as typed. Both go into one
    // arg call, which leaves a "%2" inside a title alone.
    reminderPane_->setText(QStringLiteral("<a href=\"open\">%1</a> %2")
                               .arg(message.title.toHtmlEscaped(), line.toHtmlEscaped()));
    reminderPane_->setToolTip(QStringLiteral("Open the meeting"));
    reminderPane_->show();
    // Keeps the meeting within reach after the pane has moved on to another reminder.
    AddToQuickView(message.meetingId);
}

// Closes the desktop notification, and empties the pane only if it shows this same meeting;
// another meeting's reminder stays.
void CMainFrame::ForgetReminder(const std::string& id) {
    if (notifier_) notifier_->Close(id);
    if (reminderPane_ && !id.empty() && id == reminderPaneId_) {
        reminderPane_->hide();
        reminderPane_->clear();
        reminderPaneId_.clear();
    }
}

void CMainFrame::OpenFromReminder(const std::string& id) {
    // The meeting may have been deleted since the reminder was given; then the window isn't
    // brought forward either.
    if (store_->Lookup(id).isBlank()) return;
    // showNormal brings a minimized window back, while show leaves a maximized one at its size.
    if (isMinimized()) showNormal();
    else show();
    raise();
    activateWindow();
    ViewMeeting(id);
}

}  // namespace krx
