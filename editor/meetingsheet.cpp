/*
 * Runs the meeting sheet, either as a wizard that writes each step on Next or as a tabbed dialog
 * that writes the loaded pages together on OK. Pages load when first shown, and the bytes of their
 * files are remembered then. Both forms save through CommitPages(), which validates, stages the
 * pages into one MeetingChange, compares the files with the remembered bytes, writes, and only
 * then tells the pages. The tabs or the step stack exist depending on wizard_, so code shared by
 * both must check which one it has.
 */
#include "editor/meetingsheet.h"

#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

#include "controls/imagelist.h"
#include "controls/meetingcommands.h"
#include "editor/agendapage.h"
#include "editor/attendeespage.h"
#include "editor/detailpage.h"
#include "editor/minutespage.h"
#include "editor/todopage.h"
#include "res/bitmapids.h"
#include "res/dialogs.h"
#include "res/strings.h"

namespace krx {

// The wizard's header band: title and subtitle on white, the header picture
// at the right.
class CSheetHeader : public QWidget {
public:
    explicit CSheetHeader(QWidget* parent) : QWidget(parent), picture_(LoadBitmap(bmp::kWizardHeader)) {
        setFixedHeight(59);
    }
    void setTexts(const QString& title, const QString& subtitle) {
        title_ = title;
        subtitle_ = subtitle;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        if (!picture_.isNull()) {
            // The size in logical pixels, which the painter uses, so a high-resolution picture
            // still ends at the right edge.
            const QSizeF size = picture_.deviceIndependentSize();
            p.drawPixmap(QPointF(width() - size.width(), 0), picture_);
        }
        QFont bold = font();
        bold.setBold(true);
        p.setFont(bold);
        p.setPen(Qt::black);
        p.drawText(QRect(16, 10, width() - 140, 18), Qt::AlignLeft | Qt::AlignVCenter, title_);
        p.setFont(font());
        p.drawText(QRect(32, 30, width() - 156, 18), Qt::AlignLeft | Qt::AlignVCenter, subtitle_);
    }

private:
    QPixmap picture_;
    QString title_;
    QString subtitle_;
};

// Cuts the white columns off the right side of the picture. If the last 3 of 10 columns are white,
// `last` stops at 6 and 7 columns are kept; a picture that is all white keeps one column.
QPixmap WatermarkPanel(const QPixmap& picture) {
    if (picture.isNull()) return picture;
    const QImage image = picture.toImage();
    int last = image.width() - 1;
    auto columnIsWhite = [&](int x) {
        // The mask leaves the alpha byte out of the comparison.
        for (int y = 0; y < image.height(); ++y)
            if ((image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) return false;
        return true;
    };
    while (last > 0 && columnIsWhite(last)) --last;
    return picture.copy(0, 0, last + 1, image.height());
}

CMeetingSheet::CMeetingSheet(MeetingStore& store, SheetFailureReporter reportFailure, const SheetRequest& request,
                             QWidget* parent)
    : QDialog(parent),
      store_(store),
      reportFailure_(std::move(reportFailure)),
      id_(request.meetingId),
      wizard_(request.wizard) {
    setWindowTitle(request.caption);
    // The order is fixed: the typed accessors, kPageFile and StagedBytes() all rely on these
    // positions.
    pages_[0] = new CMeetingDetailPage(*this);
    pages_[1] = new CAgendaPage(*this);
    pages_[2] = new CTodoPage(*this);
    pages_[3] = new CAttendeesPage(*this);
    pages_[4] = new CKrxPage(*this);
    // The meeting file's state is taken at opening, as PageLoading() handles only the pages after
    // the first.
    diskBytes_[0] = ReadDiskState(0);
    if (wizard_) {
        buildWizard();
        return;
    }
    buildTabbed();
    todoPage()->setSelectOnLoad(request.todoIndex);
    if (request.page > 0) setCurrentIndex(request.page);
}

CMeetingSheet::~CMeetingSheet() = default;

// The static casts below are right only as long as the constructor fills pages_ in this order.
CMeetingDetailPage* CMeetingSheet::detailPage() const { return static_cast<CMeetingDetailPage*>(pages_[0]); }
CAgendaPage* CMeetingSheet::agendaPage() const { return static_cast<CAgendaPage*>(pages_[1]); }
CTodoPage* CMeetingSheet::todoPage() const { return static_cast<CTodoPage*>(pages_[2]); }
CAttendeesPage* CMeetingSheet::attendeesPage() const { return static_cast<CAttendeesPage*>(pages_[3]); }
CKrxPage* CMeetingSheet::minutesPage() const { return static_cast<CKrxPage*>(pages_[4]); }

void CMeetingSheet::buildWizard() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    header_ = new CSheetHeader(this);
    outer->addWidget(header_);
    auto* rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    rule->setObjectName(QStringLiteral("headerRule"));
    outer->addWidget(rule);

    steps_ = new QStackedWidget(this);
    // Step 1: the watermark beside the page, on white.
    auto* first = new QWidget;
    first->setAutoFillBackground(true);
    QPalette white = first->palette();
    white.setColor(QPalette::Window, Qt::white);
    first->setPalette(white);
    auto* firstLayout = new QHBoxLayout(first);
    firstLayout->setContentsMargins(0, 0, 0, 0);
    watermark_ = new QLabel(first);
    watermark_->setPixmap(WatermarkPanel(LoadBitmap(bmp::kWizardWatermark)));
    watermark_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    firstLayout->addWidget(watermark_);
    firstLayout->addWidget(pages_[0], 0, Qt::AlignTop);
    firstLayout->addStretch();
    steps_->addWidget(first);
    // Steps 2 to 5: the page under the header band.
    for (int i = 1; i < kPageCount; ++i) {
        auto* frame = new QWidget;
        auto* l = new QVBoxLayout(frame);
        l->setContentsMargins(8, 8, 8, 8);
        l->addWidget(pages_[static_cast<std::size_t>(i)], 0, Qt::AlignHCenter | Qt::AlignTop);
        l->addStretch();
        steps_->addWidget(frame);
    }
    outer->addWidget(steps_);

    auto* bottomRule = new QFrame(this);
    bottomRule->setFrameShape(QFrame::HLine);
    outer->addWidget(bottomRule);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(8, 8, 8, 8);
    buttons->addStretch();
    back_ = new QPushButton(QStringLiteral("< &Back"), this);
    next_ = new QPushButton(QStringLiteral("&Next >"), this);
    finish_ = new QPushButton(QStringLiteral("&Finish"), this);
    cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    for (QPushButton* b : {back_, next_, finish_, cancel_}) {
        // An auto-default button would become the default on getting the focus; SetWizardButtons()
        // alone decides which one Enter presses.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    // Position 4 follows the stretch, Back, Next and Finish, so the gap lies before Cancel.
    buttons->insertSpacing(4, 8);
    outer->addLayout(buttons);
    connect(back_, &QPushButton::clicked, this, &CMeetingSheet::Back);
    connect(next_, &QPushButton::clicked, this, &CMeetingSheet::Next);
    connect(finish_, &QPushButton::clicked, this, &CMeetingSheet::Finish);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    SetWizardButtons(true, false);
    // Measured before showStep() fixes the height. A stacked widget's hint covers all its pages,
    // so this is the room the tallest step needs.
    stepsHeight_ = steps_->sizeHint().height();
    bandHeight_ = header_->minimumHeight() + rule->sizeHint().height();
    showStep(0);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void CMeetingSheet::buildTabbed() {
    auto* outer = new QVBoxLayout(this);
    tabs_ = new QTabWidget(this);
    for (CSheetPage* page : pages_) {
        auto* holder = new QWidget;
        auto* l = new QVBoxLayout(holder);
        l->setContentsMargins(4, 4, 4, 4);
        l->addWidget(page, 0, Qt::AlignLeft | Qt::AlignTop);
        l->addStretch();
        tabs_->addTab(holder, page->tabCaption());
    }
    outer->addWidget(tabs_);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    ok_ = box->button(QDialogButtonBox::Ok);
    cancel_ = box->button(QDialogButtonBox::Cancel);
    ok_->setDefault(true);
    connect(ok_, &QPushButton::clicked, this, &CMeetingSheet::Ok);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    outer->addWidget(box);
    outer->setSizeConstraint(QLayout::SetFixedSize);
    // Connected after the tabs are added, so the signal sent for the first tab is not received;
    // page 0 is loaded by hand below.
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) {
        current_ = index;
        page(index)->EnsureLoaded();
        page(index)->OnSetActive();
    });
    current_ = 0;
    page(0)->EnsureLoaded();
}

void CMeetingSheet::setCurrentIndex(int index) {
    if (index < 0 || index >= kPageCount) return;
    if (tabs_) tabs_->setCurrentIndex(index);
    else showStep(index);
}

// Makes a step current: loads its page, shows or hides the header band, and sets title, buttons,
// height and focus. It writes nothing, so callers commit first where that is wanted.
void CMeetingSheet::showStep(int index) {
    current_ = index;
    CSheetPage* shown = page(index);
    shown->EnsureLoaded();
    steps_->setCurrentIndex(index);
    // A page without a header title, id 0, is shown without the band.
    const bool band = shown->headerTitleId() != 0;
    header_->setVisible(band);
    // Found by the object name given in buildWizard(); the two names must match.
    findChild<QFrame*>(QStringLiteral("headerRule"))->setVisible(band);
    if (band) header_->setTexts(KrxString(shown->headerTitleId()), KrxString(shown->headerSubtitleId()));
    setWindowTitle(QStringLiteral("Add Meeting \u2013 Step %1 of %2: %3")
                       .arg(index + 1)
                       .arg(kPageCount)
                       .arg(shown->tabCaption()));
    back_->setEnabled(index > 0);
    // The wizard keeps one size: the first step, without the band, gets its height.
    steps_->setFixedHeight(stepsHeight_ + (band ? 0 : bandHeight_));
    // The focus chain runs on past the page, so a page without children that take part in it would
    // otherwise send the focus elsewhere.
    if (QWidget* first = shown->nextInFocusChain(); first && shown->isAncestorOf(first)) first->setFocus();
    shown->OnSetActive();  // after the default focus, so a page can put it elsewhere
}

void CMeetingSheet::SetWizardButtons(bool back, bool finish) {
    // The buttons are created by buildWizard() only, so the tabbed sheet must return here.
    if (!wizard_) return;
    back_->setVisible(back);
    next_->setVisible(!finish);
    finish_->setVisible(finish);
    next_->setDefault(!finish);
    finish_->setDefault(finish);
}

namespace {

// Which page writes which file: the detail page the meeting file, the others
// their item file.
constexpr std::array<ItemKind, CMeetingSheet::kPageCount> kPageFile{
    ItemKind::Agenda /* unused: the meeting file */, ItemKind::Agenda, ItemKind::Todos, ItemKind::Attendees,
    ItemKind::Minutes};

// The bytes `change` writes for page `index`'s file; nullopt when it leaves
// that file alone.
std::optional<std::string> StagedBytes(const MeetingChange& change, int index) {
    switch (index) {
        case 0: return change.record ? std::optional(EncodeMeeting(*change.record)) : std::nullopt;
        case 1: return change.agenda ? std::optional(EncodeAgenda(*change.agenda)) : std::nullopt;
        case 2: return change.todos ? std::optional(EncodeTodos(*change.todos)) : std::nullopt;
        case 3: return change.attendees ? std::optional(EncodeStrings(*change.attendees)) : std::nullopt;
        case 4: return change.minutes ? std::optional(EncodeStrings(*change.minutes)) : std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

// CommitPages() compares this with the path in a failed status to find the page to show.
std::string CMeetingSheet::FilePath(int index) const {
    if (index == 0) return store_.MeetingFilePath(id_);
    return ItemFileName(store_.workingDirectory(), kPageFile[static_cast<std::size_t>(index)], id_);
}

std::optional<std::string> CMeetingSheet::ReadDiskState(int index) const {
    std::string bytes;
    const bool read = index == 0 ? store_.ReadMeetingFile(id_, bytes)
                                 : store_.ReadItemFile(id_, kPageFile[static_cast<std::size_t>(index)], bytes);
    // An unreadable file is remembered as nullopt. Two such states compare equal, so a file that
    // could be read neither then nor now does not count as changed.
    if (!read) return std::nullopt;
    return bytes;
}

void CMeetingSheet::PageLoading(const CSheetPage* p) {
    // Read before the page reads its data: a change made in between is then
    // noticed at the commit rather than overwritten.
    for (int i = 1; i < kPageCount; ++i)
        if (page(i) == p) diskBytes_[static_cast<std::size_t>(i)] = ReadDiskState(i);
}

// Decides whether a commit may go on. It returns false if the meeting is gone, which also closes
// the sheet, or if the user declines to overwrite changes made elsewhere, which leaves the sheet
// open with its entries.
bool CMeetingSheet::MeetingStillOurs(const MeetingChange& change) {
    const std::optional<std::string> meetingNow = ReadDiskState(0);
    if (store_.Lookup(id_).isBlank() || !meetingNow) {
        ShowMessageText(QStringLiteral("This meeting has been deleted since it was opened, so the changes "
                                       "made here cannot be saved."),
                        MessageKind::Error, this);
        // The base version closes without asking about discarding changes, which could not be
        // saved anyway.
        QDialog::reject();
        return false;
    }
    // Every file about to be written is compared with what its page loaded:
    // another instance (or program) may have changed any of them.
    bool changedElsewhere = false;
    for (int i = 0; i < kPageCount && !changedElsewhere; ++i) {
        // Files this commit does not write are not compared, so a change in them raises no
        // question.
        if (!StagedBytes(change, i)) continue;
        const std::optional<std::string> now = i == 0 ? meetingNow : ReadDiskState(i);
        changedElsewhere = now != diskBytes_[static_cast<std::size_t>(i)];
    }
    if (changedElsewhere) {
        const MessageAnswer answer =
            ShowMessageText(QStringLiteral("This meeting has been changed by another program since it was "
                                           "opened.\nSave the changes made here over it?"),
                            MessageKind::Confirm, this);
        if (answer != MessageAnswer::Yes) return false;
    }
    return true;
}

namespace {
// Works on its own copy of the items. An item whose time cannot be moved by the offset keeps the
// time it had.
std::vector<AgendaItem> MovedItems(std::vector<AgendaItem> items, long long seconds) {
    for (AgendaItem& item : items)
        if (const auto moved = item.time.addSeconds(seconds)) item.time = *moved;
    return items;
}
}  // namespace

// Writes the given pages as one change and returns whether that succeeded. All pages are validated
// before the first is staged, and none is told Committed() until the store has accepted the
// change, so a failure leaves them as the user left them.
bool CMeetingSheet::CommitPages(const std::vector<int>& indices) {
    for (int i : indices)
        if (!page(i)->Validate()) return false;
    MeetingChange change;
    bool changed = false;
    for (int i : indices) {
        // Asked before Committed(), after which a page counts as unmodified.
        changed = changed || page(i)->isModified();
        page(i)->Stage(change);
    }
    // A new date takes the agenda along by the same offset: an agenda page
    // on screen is written moved with the rest, one not opened is moved in
    // its file once the rest is written.
    const long long shift = AgendaShift(change);
    CAgendaPage* agenda = agendaPage();
    const bool agendaShown = shift != 0 && agenda && agenda->isLoaded();
    if (agendaShown) {
        // In the wizard `indices` holds just the current step. Going back to step 1 and changing
        // the date therefore needs the loaded agenda page staged here too.
        agenda->Stage(change);
        if (change.agenda) change.agenda = MovedItems(*change.agenda, shift);
    }
    if (!MeetingStillOurs(change)) return false;
    const StoreStatus status = store_.CommitMeeting(id_, change);
    if (!status) {
        ReportFailure(status);
        // Nothing was written; the page of the file that failed is shown.
        for (int i : indices)
            if (!wizard_ && status.path == FilePath(i)) setCurrentIndex(i);
        return false;
    }
    // Stays set for the life of the sheet, so Cancel still asks after earlier steps were written.
    if (changed) wroteChanges_ = true;
    for (int i : indices) page(i)->Committed();
    // Only the staged copy was moved so far; the page learns the offset once the write has
    // succeeded.
    if (agendaShown && change.agenda) agenda->MeetingMoved(shift);
    if (shift != 0 && !agendaShown) {
        // The rest is already written at this point, so a failure is reported but the commit still
        // counts as done.
        if (const StoreStatus moved = store_.ShiftAgenda(id_, shift); !moved)
            ShowMessageText(AgendaNotMovedText(moved), MessageKind::Error, this);
    }
    // What was just written is what a later commit compares with.
    for (int i = 0; i < kPageCount; ++i) {
        // Files left alone keep their remembered bytes, so a change made to them elsewhere is
        // still noticed later.
        if (std::optional<std::string> written = StagedBytes(change, i))
            diskBytes_[static_cast<std::size_t>(i)] = std::move(written);
    }
    return true;
}

// The offset in seconds between the stored date and the staged one: 10:00 moved to 11:30 on the
// same day gives 5400. It is 0 when no record is staged, the meeting is gone or the difference
// cannot be computed.
long long CMeetingSheet::AgendaShift(const MeetingChange& change) const {
    if (!change.record) return 0;
    const MeetingRecord stored = store_.Lookup(id_);
    if (stored.isBlank()) return 0;
    return change.record->date.secondsSince(stored.date).value_or(0);
}

bool CMeetingSheet::hasChanges() const {
    if (wroteChanges_) return true;
    // A page never opened has nothing the user could have changed and is passed over.
    for (const CSheetPage* p : pages_)
        if (p->isLoaded() && p->isModified()) return true;
    return false;
}

// Reached from the Cancel button and, through QDialog, from Escape.
void CMeetingSheet::reject() {
    // One key press must not throw away what the user typed (or, in the
    // wizard, the meeting with the pages already written).
    if (hasChanges() && ShowMessageText(QStringLiteral("Discard the changes to this meeting?"), MessageKind::Confirm,
                                        this) != MessageAnswer::Yes)
        return;
    QDialog::reject();
}

// Prefers the date on the detail page, even if not yet saved, over the stored one.
OleDateTime CMeetingSheet::meetingDate() const {
    if (detailPage()->isLoaded()) return detailPage()->shownDate();
    return store_.Lookup(id_).date;
}

void CMeetingSheet::Next() {
    if (!wizard_ || current_ >= kPageCount - 1) return;
    // The step is on disk before the next one opens; neither Back nor Cancel undoes that.
    if (!CommitPages({current_})) return;
    showStep(current_ + 1);
}

void CMeetingSheet::Back() {
    if (!wizard_ || current_ == 0) return;
    // Nothing is validated or written here. The page keeps its entries, as it loads only once, and
    // they are written when its step is next committed.
    showStep(current_ - 1);
}

void CMeetingSheet::Finish() {
    if (!wizard_ || current_ != kPageCount - 1) return;
    // The earlier steps were written by Next, so only the last one remains.
    if (!CommitPages({current_})) return;
    QDialog::accept();
}

void CMeetingSheet::Ok() {
    if (wizard_) return;
    // Every page that was shown, written as one change: all or nothing.
    std::vector<int> shown;
    for (int i = 0; i < kPageCount; ++i)
        if (page(i)->isLoaded()) shown.push_back(i);
    if (!CommitPages(shown)) return;
    // The base version is called because accept() of this class leads back to Ok().
    QDialog::accept();
}

// Sends an accept to the action that fits the sheet's state, so in the wizard it moves on a step
// until the last one is reached.
void CMeetingSheet::accept() {
    if (!wizard_) Ok();
    else if (current_ == kPageCount - 1) Finish();
    else Next();
}

void CMeetingSheet::ReportFailure(const StoreStatus& status) const {
    // The reporter is optional; without one the failure shows only in the caller's return value.
    if (reportFailure_) reportFailure_(status);
}

SheetResult RunMeetingSheet(MeetingStore& store, const SheetFailureReporter& reportFailure,
                            const SheetRequest& request, QWidget* parent) {
    CMeetingSheet sheet(store, reportFailure, request, parent);
    // Cancel does not mean that nothing was written: wizard steps left with Next are already
    // stored.
    if (CurrentDialogs().Exec(sheet) != QDialog::Accepted) return SheetResult::Cancel;
    return request.wizard ? SheetResult::Finish : SheetResult::Ok;
}

// ---- page base ----------------------------------------------------------------

CSheetPage::CSheetPage(CMeetingSheet& sheet, const QString& tab, int headerTitle, int headerSubtitle)
    : sheet_(sheet), tab_(tab), headerTitle_(headerTitle), headerSubtitle_(headerSubtitle) {}

void CSheetPage::EnsureLoaded() {
    if (loaded_) return;
    // Set before the calls below, so a nested call during loading returns at once instead of
    // loading again.
    loaded_ = true;
    // The sheet records the file's bytes first; after Load() a change made in between would pass
    // for the state the page has read.
    sheet_.PageLoading(this);
    Load();
}

MeetingStore& CSheetPage::store() const { return sheet_.store(); }
const MeetingId& CSheetPage::meetingId() const { return sheet_.meetingId(); }
bool CSheetPage::isWizard() const { return sheet_.isWizard(); }

}  // namespace krx
