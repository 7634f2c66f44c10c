#pragma once
// The program's only top-level window: toolbar with the month picker, status
// bar, the three panes (navigation, calendar, Quick View) and every meeting
// command of the menu and toolbar.
#include <QMainWindow>
#include <QMap>
#include <QRect>
#include <array>
#include <functional>
#include <set>
#include <string>

#include "calendar/shared/calendarhost.h"
#include "controls/layoutsize.h"
#include "controls/meetingcommands.h"
#include "storage/meetingmap.h"
#include "storage/meetingstore.h"
#include "storage/storeobserver.h"

class QAction;
class QLabel;
class QLineEdit;
class QTimer;
class QUndoStack;

namespace krx {

class CMainToolBar;
class CSyncAccountGroup;
class CSyncRunner;
class CMonthPicker;
class CPaneSplitterWnd;
class CCalendarView;
class CCalendarPage;
class CLeftListView;
class CRightListView;
class CReminders;
class CDesktopNotifier;
class CSearchController;
class CSearchService;
class CFolderLoad;
class CLoadProgress;
struct QuickViewActions;
struct SheetRequest;
struct ReminderMessage;

class CMainFrame : public QMainWindow, public CalendarHost, public MeetingCommands, public StoreObserver {
    Q_OBJECT
public:
    // `workingDirectory` is the application's; the frame changes it through Preferences.
    CMainFrame(std::string* workingDirectory, MeetingStore* store, QWidget* parent = nullptr);
    ~CMainFrame() override;

    // CalendarHost
    const MeetingStore& meetings() const override { return *store_; }
    MeetingCommands& commands() override { return *this; }
    QSize layoutSize() const override;
    OleDateTime pickerDateTime() const override;
    void setPickerDateTime(const OleDateTime& date) override;
    void SetPickerFormat() override;

    // MeetingCommands
    void AddMeetingAt(const OleDateTime& date) override;
    void ModifyMeetingById(const std::string& id) override;
    void DeleteMeetingById(const std::string& id) override;
    void ViewMeeting(const std::string& id) override;
    void AddToQuickView(const std::string& id) override;
    bool RescheduleMeeting(const std::string& id, const OleDateTime& date) override;
    void ExportMeetingById(const std::string& id) override;
    void ModifyMeetingTodo(const std::string& id, int index) override;
    bool SetTodoState(const std::string& id, std::size_t index, const TodoItem& was, std::int32_t priority,
                      std::int32_t done) override;
    void AddFollowUpMeeting(const std::string& id) override;
    void SendMeetingById(const std::string& id) override;

    // The changes Undo and Redo walk through.
    QUndoStack* undoStack() const { return undo_; }

    // StoreObserver: every change, whoever made it, goes to the calendar
    // page (which updates once per turn of the event loop, and only for what
    // it shows) and to the Quick View copy of that one meeting.
    void StoreChanged(const StoreNotice& notice) override;

    bool panesReady() const { return panesReady_; }
    void reportStoreFailure(const StoreStatus& status);

    void OnPickerDateChanged();
    void CloseMainWindow();
    void RefreshQuickView();
    void RemoveFromQuickView(const std::string& id);
    void ClearQuickView();

    // Menu and toolbar commands, by command id.
    void RunCommand(int id);
    QAction* action(int id) const { return actions_.value(id, nullptr); }
    void UpdateCommandStates();
    // The meeting the commands act on: the agenda list's selection mark, or
    // the meeting the report shows; empty otherwise.
    std::string SelectedMeetingId() const;
    // The meeting chosen in whatever view is shown (also the day grid's
    // keyboard choice); what Export Meeting works on.
    std::string ChosenMeetingId() const;

    CCalendarPage* calendar() const;
    CLeftListView* navigationPane() const { return left_; }
    CRightListView* quickViewPane() const { return right_; }
    CPaneSplitterWnd* splitter() const { return splitter_; }
    CMonthPicker* picker() const;
    const QuickViewMap& quickViewMap() const { return quickView_; }
    int firstSplitPercent() const { return firstSplit_; }
    int secondSplitPercent() const { return secondSplit_; }
    QRect layoutRect() const { return layout_; }

    // Gives the keyboard to the calendar's visible control.
    void FocusCalendar();

    // The toolbar's search field, its results and the index behind them
    // (mainframe_search.cpp); Ctrl+F puts the cursor in the field.
    QLineEdit* searchField() const { return searchField_; }
    CSearchController* search() const { return searchController_; }
    CSearchService* searchIndex() const { return searchService_; }
    QLabel* searchPane() const { return searchPane_; }
    void FocusSearch();

    // The CAP, NUM and SCRL panes of the status bar, and reading them again.
    const std::array<QLabel*, 3>& lockKeyPanes() const { return lockPanes_; }
    void UpdateLockKeys();

    // Saves the settings once (the window's close or destruction).
    void SaveSettings();
    // Writes every setting now, as a change to one of them does.
    void SaveSettingsNow();

    // A large folder is read in the background: the window shows at once,
    // with the load's progress in the status bar, and the commands that need
    // the meetings wait for it (mainframe_load.cpp).
    bool loadingMeetings() const { return folderLoad_ != nullptr; }
    CLoadProgress* loadProgress() const { return loadProgress_; }

    // Reminders of meetings about to start, and where they are shown.
    CReminders* reminders() const { return reminders_; }
    CDesktopNotifier* notifier() const { return notifier_; }
    // The status bar's reminder when no notification service showed it.
    QLabel* reminderPane() const { return reminderPane_; }
    // What "Open" of a reminder does: the window raised, showing the meeting's report.
    void OpenFromReminder(const std::string& id);
    // Minutes before a meeting that its reminder comes; 0 off. Saved when changed.
    void SetReminderMinutes(int minutes);

    // Synchronizing while the program runs (mainframe_autosync.cpp): with an
    // account set, every `minutes` (0: never) a quiet sync in the background,
    // with its progress and result in the status bar. Saved when changed.
    void SetSyncInterval(int minutes);
    int syncInterval() const { return syncInterval_; }
    QTimer* syncTimer() const { return syncTimer_; }
    // How long a minute of that timer lasts (tests make it short).
    void setSyncMinuteMs(int ms);
    // What the timer does: a background sync, unless a sync runs already,
    // a dialog is open or the folder is still loading (all tried again at
    // the next turn); without a known password the status bar says so.
    void SyncTick();
    // Starts a background sync now; false when it cannot (said in the status bar).
    bool StartBackgroundSync();
    CSyncRunner* backgroundSync() const { return backgroundSync_; }
    // The status bar's line about synchronizing (progress, result, failure).
    QLabel* syncPane() const { return syncPane_; }
    // Whether meetings were changed here since the last complete sync (or,
    // before any, since the program started): a sync at exit follows then.
    bool changedSinceSync() const { return changedSinceSync_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // iCalendar files dropped on the window are imported (mainframe_import.cpp).
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateActions();
    void CreateMenus();
    void CreateToolBar();
    void CreateStatusBar();
public:
    // File > Import iCalendar, and the files of a drop: each imported and
    // reported, then the day of the first meeting imported is shown.
    void ImportICalendarCommand();
    void ImportICalendarFiles(const QStringList& paths);

private:
    // The keys of the shortcut table, F1 included (mainframe_keys.cpp).
    void BindShortcuts();
    void OnContextHelp();
    void BuildPanes();
    // The View menu's "Show Titles in Grids", as last saved (mainframe_view.cpp).
    void SetUpGridTitles();
    // View > Todos and Meeting > New Follow-up Meeting (mainframe_todos.cpp).
    void SetUpTodos();
    void OnFollowUpMeeting();
    // Runs the Add wizard on the new meeting `id` (marked as being added):
    // Finish keeps it (one change for Undo, named `undoText`), Cancel removes it.
    void RunAddWizard(const MeetingId& id, const OleDateTime& date, const QString& undoText);
    void RunModifySheet(const SheetRequest& request);
    void LoadAllMeetings();
    void StartBackgroundLoad();
    void FinishBackgroundLoad();
    void StopBackgroundLoad();
    // What follows every load: interrupted adds, skipped files reported.
    void AfterLoad();
    void ScheduleCommandUpdate();
    void FocusPane(int step);
    int RunDialog(QDialog& dialog);
    void OnModeChanged(int mode);
    QuickViewActions QuickViewPaneActions();
    void ExportShownMeeting();
    void CreateReminders();
    void CreateSearch();
    void GiveReminder(const MeetingRecord& record);
    void ShowReminderInFrame(const ReminderMessage& message);
    void ForgetReminder(const std::string& id);
    void ExportSelectedMeeting();
    // File > Export Meetings: the shown days' meetings, or a span's, as one book.
    void ExportMeetings();
    // Puts the change of meeting `before.id` into the undo history.
    void RecordChange(const MeetingFiles& before, const QString& text);
    // The question before a delete, naming the meeting.
    QString DeleteQuestion(const std::string& id) const;

    void OnAdd();
    void OnQuickAdd();
    void OnModify();
    void OnDelete();
    void OnView();
    void OnAddToQuickView();
    void OnRefresh();
    void OnPreferences();
    void SaveSyncAccountFrom(const CSyncAccountGroup& group);
    void OnSynchronize();
    bool AskSyncPassword(const QString& url, const QString& user, QString& password);
    // The meetings a sync writes are read again one by one, so that every
    // view follows them by the store's notices (mainframe_sync.cpp).
    void FollowSync(CSyncRunner& runner);
    void FollowSyncedMeeting(const QString& id);
    void ReloadSyncedMeetings();
    // Around every sync: what changed here before it stays to be sent when
    // it does not end complete.
    void SyncBegins();
    void SyncEnded(const CSyncRunner& runner);
    void CreateSyncTimer();
    void UpdateSyncTimer();
    void FinishBackgroundSync();
    void StopBackgroundSync();
    void ShowSyncStatus(const QString& text, const QString& tip = {});
    // At exit, with an account set and changes since the last sync: a sync
    // behind the progress window, whose Cancel lets the program end.
    void SyncAtExit();
    void OnAbout();

    std::string* workingDirectory_;
    MeetingStore* store_;
    QRect layout_{QPoint(0, 0), DefaultLayoutSize()};
    CPaneSplitterWnd* splitter_ = nullptr;
    int firstSplit_ = 15;
    int secondSplit_ = 85;
    bool panesReady_ = false;
    CMainToolBar* toolbar_ = nullptr;
    QuickViewMap quickView_;
    CLeftListView* left_ = nullptr;
    CCalendarView* view_ = nullptr;
    CRightListView* right_ = nullptr;
    QMap<int, QAction*> actions_;
    bool updateQueued_ = false;
    bool settingsSaved_ = false;
    std::array<QLabel*, 3> lockPanes_{};
    CReminders* reminders_ = nullptr;
    CDesktopNotifier* notifier_ = nullptr;
    QLabel* reminderPane_ = nullptr;
    std::string reminderPaneId_;
    QUndoStack* undo_ = nullptr;
    QTimer* paneSave_ = nullptr;  // a bar's release, saved once the drags settle
    bool settingsFailureShown_ = false;
    QLineEdit* searchField_ = nullptr;
    CSearchService* searchService_ = nullptr;
    CSearchController* searchController_ = nullptr;
    QLabel* searchPane_ = nullptr;
    CFolderLoad* folderLoad_ = nullptr;
    CLoadProgress* loadProgress_ = nullptr;
    QTimer* syncTimer_ = nullptr;
    int syncInterval_ = 0;
    int syncMinuteMs_ = 60 * 1000;
    CSyncRunner* backgroundSync_ = nullptr;
    bool syncWindowOpen_ = false;
    QLabel* syncPane_ = nullptr;
    std::set<std::string> syncedIds_;  // written by a sync, to be read again
    bool syncReloadQueued_ = false;
    bool followingSync_ = false;  // the store's notices now are a sync's writes
    bool changedSinceSync_ = false;
    bool changedBeforeSync_ = false;
    bool exitSyncDone_ = false;
};

}  // namespace krx
