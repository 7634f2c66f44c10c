#pragma once
// The meeting sheet: the five pages of one meeting (details, agenda, todos,
// attendees, minutes), run as a wizard for a new meeting or as the tabbed
// "Modify Meeting" sheet.
#include <QDialog>
#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "storage/meetingstore.h"

class QLabel;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QWidget;

namespace krx {

class CSheetPage;
class CSheetHeader;
class CMeetingDetailPage;
class CAgendaPage;
class CTodoPage;
class CAttendeesPage;
class CKrxPage;

enum class SheetResult { Finish, Ok, Cancel };

struct SheetRequest {
    std::string meetingId;
    bool wizard = false;  // true: the Add wizard; false: the "Modify Meeting" sheet
    QString caption;
    // The Modify sheet opens on this tab (0: details) and, on the todo
    // page, with the todo at this place in the file selected (-1: none).
    int page = 0;
    int todoIndex = -1;
};

using SheetFailureReporter = std::function<void(const StoreStatus&)>;

class CMeetingSheet : public QDialog {
    Q_OBJECT
public:
    static constexpr int kPageCount = 5;

    CMeetingSheet(MeetingStore& store, SheetFailureReporter reportFailure, const SheetRequest& request,
                  QWidget* parent = nullptr);
    ~CMeetingSheet() override;

    const MeetingId& meetingId() const { return id_; }
    bool isWizard() const { return wizard_; }
    MeetingStore& store() const { return store_; }

    CSheetPage* page(int index) const { return pages_[static_cast<std::size_t>(index)]; }
    CMeetingDetailPage* detailPage() const;
    CAgendaPage* agendaPage() const;
    CTodoPage* todoPage() const;
    CAttendeesPage* attendeesPage() const;
    CKrxPage* minutesPage() const;
    // The page shown (the wizard's step or the selected tab), from 0.
    int currentIndex() const { return current_; }
    // Tabbed style: selects a tab (the page loads when first shown).
    void setCurrentIndex(int index);

    // The buttons. Wizard: Back, Next, Finish, Cancel; tabbed: OK, Cancel.
    QPushButton* backButton() const { return back_; }
    QPushButton* nextButton() const { return next_; }
    QPushButton* finishButton() const { return finish_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }

    // Wizard: the buttons a page shows when it becomes active: Back, and Next
    // or (on the last step) Finish.
    void SetWizardButtons(bool back, bool finish);

    // Wizard: commits the page and moves on; Back moves back writing nothing;
    // Finish commits the last page and closes. Tabbed: OK commits every page
    // that was shown and closes. A write that fails is reported and the sheet
    // stays on that page.
    void Next();
    void Back();
    void Finish();
    void Ok();
    void accept() override;
    // Cancel, Escape or closing the window: when anything was typed or
    // saved in the sheet, asks before the changes are discarded.
    void reject() override;
    // Something was typed on a page or written by a page of this sheet.
    bool hasChanges() const;

    // The meeting's date and time: as the detail page shows it once it is
    // loaded, else as stored.
    OleDateTime meetingDate() const;

    // Reports a failed write through the caller's reporter.
    void ReportFailure(const StoreStatus& status) const;
    // A page is about to load: the sheet notes its file as it is on disk, to
    // notice a change made elsewhere before writing over it.
    void PageLoading(const CSheetPage* page);

private:
    void buildWizard();
    void buildTabbed();
    void showStep(int index);
    // Writes what the pages `indices` stage as one change. Before writing:
    // is the meeting still what was opened? A meeting removed elsewhere ends
    // the sheet (nothing is written); a file changed elsewhere since its page
    // loaded is only overwritten when the user says so.
    bool CommitPages(const std::vector<int>& indices);
    // How far the staged details move the meeting, in seconds (0: not moved).
    long long AgendaShift(const MeetingChange& change) const;
    bool MeetingStillOurs(const MeetingChange& change);
    // The file of page `index` (0: the meeting file) as it is on disk now;
    // nullopt when there is none.
    std::optional<std::string> ReadDiskState(int index) const;
    std::string FilePath(int index) const;

    MeetingStore& store_;
    SheetFailureReporter reportFailure_;
    MeetingId id_;
    bool wizard_;
    std::array<CSheetPage*, kPageCount> pages_{};
    int current_ = 0;
    // Each page's file as it was when the page loaded or was last written.
    std::array<std::optional<std::string>, kPageCount> diskBytes_{};
    bool wroteChanges_ = false;  // a page the user changed has been written
    int stepsHeight_ = 0;  // the wizard's page area under the header band
    int bandHeight_ = 0;

    QStackedWidget* steps_ = nullptr;
    CSheetHeader* header_ = nullptr;
    QLabel* watermark_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    QPushButton* back_ = nullptr;
    QPushButton* next_ = nullptr;
    QPushButton* finish_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

// Opens the sheet modally and returns how it ended.
// A write that fails goes to `reportFailure`.
SheetResult RunMeetingSheet(MeetingStore& store, const SheetFailureReporter& reportFailure,
                            const SheetRequest& request, QWidget* parent);

// The part of the watermark picture that is drawn (its white margin on the
// right cut off), so that the first step's page sits beside it.
QPixmap WatermarkPanel(const QPixmap& picture);

}  // namespace krx
