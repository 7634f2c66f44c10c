#include "shell/preferencesdlg.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include "controls/coloredit.h"
#include "controls/dlu.h"
#include "controls/imagelist.h"
#include "controls/picturebutton.h"
#include "res/bitmapids.h"
#include "res/strings.h"
#include "shell/help.h"
#include "shell/settings.h"
#include "shell/syncaccountgroup.h"
#include "storage/meetingstore.h"

namespace krx {
namespace {

QString ToQ(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }
std::string FromQ(const QString& path) { return QFile::encodeName(path).toStdString(); }

const char* StateLabel(int mode) {
    return mode == 0 ? "Select Working Directory" : "Current Working Directory";
}

// The folder picture that the background shows beside the directory field
// (pixels of the background picture, which the dialog shows at its own size).
const QRect kFolderPicture(270, 46, 25, 18);
// The inside of the note box of the background picture; the line that says
// where the meetings will be kept covers the note's text.
const QRect kNoteText(18, 114, 268, 64);
const QColor kNoteBackground(240, 245, 250);
const QColor kNoteInk(60, 76, 96);
// From the Preferences command the reminder's line covers the lower part of
// the note box, under the line that says where the meetings are kept.
const int kReminderTop = 154;
const int kReminderHeight = 22;
const int kReminderGap = 4;

bool SameFolder(const std::string& a, const std::string& b) {
    if (a.empty() || b.empty()) return false;
    const QFileInfo fa(ToQ(a)), fb(ToQ(b));
    if (fa.exists() && fb.exists()) return fa.canonicalFilePath() == fb.canonicalFilePath();
    return QDir::cleanPath(fa.absoluteFilePath()) == QDir::cleanPath(fb.absoluteFilePath());
}

bool HoldsMeetingFiles(const std::string& folder) {
    std::vector<std::string> names;
    return ListMeetingFiles(folder, names) && !names.empty();
}

}  // namespace

std::string MeetingFilesFolder(const std::string& chosen) {
    std::string base = chosen;
    // A folder the program sets never ends with a separator ("/" stays "/").
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    if (base == "/") return "/Meeting Files";
    return base + "/Meeting Files";
}

std::string WorkingDirectoryFor(const std::string& chosen, const std::string& current) {
    // Choosing the folder in use, or one that already holds meetings, must
    // not bury them one "Meeting Files" folder deeper.
    if (SameFolder(chosen, current)) return current;
    if (HoldsMeetingFiles(chosen)) {
        std::string folder = chosen;
        while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
        return folder;
    }
    return MeetingFilesFolder(chosen);
}

CPreferencesDlg::CPreferencesDlg(int preferencesMode, const std::string& directoryText, QWidget* parent)
    : QDialog(parent), mode_(preferencesMode), directoryText_(directoryText) {
    if (mode_ == FromCommand) current_ = directoryText;
    setWindowTitle(QStringLiteral("Preference"));
    setFixedSize(DluX(203), DluY(161));

    auto* background = new QLabel(this);
    background->setPixmap(LoadBitmap(bmp::kPreferencesBackground));
    background->setScaledContents(true);
    background->setGeometry(DluRect(0, 0, 203, 162));

    edit_ = new CColorEdit(this);
    edit_->setObjectName(QStringLiteral("directory"));
    edit_->setReadOnly(true);
    edit_->setGeometry(DluRect(6, 28, 169, 12));
    edit_->setText(ToQ(directoryText_));
    edit_->SetBackgroundColor(QColor(255, 255, 255));
    // Read-only, and looking it: no text cursor for the mouse, and a flat
    // frame instead of the sunken one of a field that takes typing.
    edit_->setCursor(Qt::ArrowCursor);
    edit_->setFrame(false);
    edit_->setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid rgb(160, 168, 178); padding-left: 2px; }"));
    edit_->setFocusPolicy(Qt::TabFocus);

    auto button = [this](const QPixmap& picture, QRect rect, const char* name, std::function<void()> action) {
        auto* b = new PictureButton(picture, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(rect);
        connect(b, &PictureButton::clicked, this, std::move(action));
        return b;
    };
    PictureButton* help = button(LoadBitmap(bmp::kHelpButton), DluRect(40, 48, 36, 14), "help", [] { OpenHelp(QStringLiteral("first-start.html")); });
    PictureButton* browse = button(LoadBitmap(bmp::kBrowseButton), DluRect(90, 48, 37, 14), "browse", [this] { Browse(); });
    PictureButton* ok = button(LoadBitmap(bmp::kOkButton), DluRect(22, 119, 37, 14), "ok", [this] { PressOk(); });
    PictureButton* cancel = button(LoadBitmap(bmp::kCancelButton), DluRect(131, 119, 37, 14), "cancel", [this] { PressCancel(); });
    // The folder picture beside the field browses too; Browse already has
    // the keyboard, so the picture stays out of the Tab order.
    PictureButton* folder = button(QPixmap(), kFolderPicture, "folder", [this] { Browse(); });
    folder->setFocusPolicy(Qt::NoFocus);
    folder->setToolTip(QStringLiteral("Browse"));

    setTabOrder(edit_, help);
    setTabOrder(help, browse);
    setTabOrder(browse, ok);
    setTabOrder(ok, cancel);
    browse->setFocus(Qt::OtherFocusReason);

    state_ = new QLabel(QString::fromLatin1(StateLabel(mode_)), this);
    state_->setGeometry(DluRect(95, 144, 82, 13));
    state_->hide();  // kept up to date, but never shown

    keptIn_ = new QLabel(this);
    keptIn_->setObjectName(QStringLiteral("keptIn"));
    keptIn_->setGeometry(kNoteText);
    keptIn_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    keptIn_->setWordWrap(false);
    keptIn_->setAutoFillBackground(true);
    QPalette pal = keptIn_->palette();
    pal.setColor(QPalette::Window, kNoteBackground);
    pal.setColor(QPalette::WindowText, kNoteInk);
    keptIn_->setPalette(pal);

    if (mode_ == FromCommand) {
        keptIn_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        keptIn_->setContentsMargins(0, 4, 0, 0);
        // "Remind me [N] minutes before a meeting", on the note's background,
        // in a font that lets the line fit the box.
        auto* before = new QLabel(QStringLiteral("Remind &me"), this);
        auto* after = new QLabel(QStringLiteral("minutes before a meeting"), this);
        reminder_ = new QSpinBox(this);
        reminder_->setObjectName(QStringLiteral("reminderMinutes"));
        reminder_->setRange(0, kMaxReminderMinutes);
        reminder_->setValue(kDefaultReminderMinutes);
        reminder_->setToolTip(QStringLiteral("0 gives no reminders"));
        reminder_->setAccessibleName(QStringLiteral("Remind me N minutes before a meeting"));
        before->setBuddy(reminder_);
        QWidget* const row[] = {before, reminder_, after};
        QFont font = keptIn_->font();
        auto rowWidth = [&] {
            const QFontMetrics m(font);
            return m.horizontalAdvance(before->text().remove(QLatin1Char('&'))) + m.horizontalAdvance(after->text()) +
                   m.horizontalAdvance(QStringLiteral("0000")) + 30 + 2 * kReminderGap;
        };
        while (rowWidth() > kNoteText.width() - 4 && font.pointSizeF() > 6) font.setPointSizeF(font.pointSizeF() - 0.5);
        int x = kNoteText.left() + 2;
        for (QWidget* w : row) {
            w->setFont(font);
            if (auto* label = qobject_cast<QLabel*>(w)) {
                label->setPalette(pal);
                label->setAutoFillBackground(true);
            }
            const int width = w == reminder_ ? QFontMetrics(font).horizontalAdvance(QStringLiteral("0000")) + 30
                                             : w->sizeHint().width();
            w->setGeometry(x, kReminderTop, width, kReminderHeight);
            x += width + kReminderGap;
        }
        setTabOrder(browse, reminder_);
        // The synchronization account below the picture, which keeps its
        // size; OK and Cancel move below the group, since they settle it too.
        sync_ = new CSyncAccountGroup(this);
        const int pictureHeight = height();
        const int margin = DluX(4);
        sync_->setGeometry(margin, pictureHeight + margin / 2, width() - 2 * margin, sync_->sizeHint().height());
        const int buttonsTop = sync_->geometry().bottom() + margin;
        for (PictureButton* b : {ok, cancel}) b->move(b->x(), buttonsTop);
        setFixedSize(width(), ok->geometry().bottom() + margin);
        // Tab follows the picture, then the group, then OK and Cancel.
        setTabOrder(reminder_, sync_->urlField());
        setTabOrder(sync_->urlField(), sync_->userField());
        setTabOrder(sync_->userField(), sync_->passwordField());
        setTabOrder(sync_->passwordField(), sync_->testButton());
        setTabOrder(sync_->testButton(), sync_->intervalCheck());
        setTabOrder(sync_->intervalCheck(), sync_->intervalField());
        setTabOrder(sync_->intervalField(), ok);
        setTabOrder(ok, cancel);
        setTabOrder(cancel, edit_);
    }
    showKeptIn();
}

void CPreferencesDlg::SetReminderMinutes(int minutes) {
    if (reminder_) reminder_->setValue(minutes);
}

int CPreferencesDlg::reminderMinutes() const { return reminder_ ? reminder_->value() : kDefaultReminderMinutes; }

QString CPreferencesDlg::stateText() const { return state_->text(); }

std::string CPreferencesDlg::ResultingWorkingDirectory(const std::string& current) const {
    return pending_.empty() ? current : pending_;
}

std::string CPreferencesDlg::FolderAfterOk() const {
    // OK with an empty field keeps the folder in use (none at start-up).
    if (directoryText_.empty()) return current_;
    return ResultingWorkingDirectory(current_);
}

QString CPreferencesDlg::keptInText() const {
    const std::string folder = FolderAfterOk();
    if (folder.empty()) return {};
    const bool changes = folder != current_;
    QString line = changes ? QStringLiteral("Your meetings will be kept in:") : QStringLiteral("Your meetings are kept in:");
    if (changes && !QFileInfo::exists(ToQ(folder))) line += QStringLiteral(" (a new folder)");
    return line + QLatin1Char('\n') + QDir::toNativeSeparators(ToQ(folder));
}

void CPreferencesDlg::showKeptIn() {
    const QString text = keptInText();
    // Nothing chosen yet: the note of the background picture explains.
    keptIn_->setVisible(!text.isEmpty());
    if (text.isEmpty()) return;
    const QString heading = text.section(QLatin1Char('\n'), 0, 0);
    const QString folder = text.section(QLatin1Char('\n'), 1);
    // A long path is cut in its middle, where it says least.
    const QString shown = keptIn_->fontMetrics().elidedText(folder, Qt::ElideMiddle, keptIn_->width() - 4);
    keptIn_->setText(heading + QLatin1Char('\n') + shown);
    keptIn_->setToolTip(folder);
}

QString CPreferencesDlg::browseStart() const {
    const std::string folder = FolderAfterOk();
    if (!folder.empty()) {
        const QString parent = QFileInfo(ToQ(folder)).absolutePath();
        if (QFileInfo(parent).isDir()) return parent;
    }
    return QDir::homePath();
}

void CPreferencesDlg::Browse() {
    const QString chosen = CurrentDialogs().BrowseFolder(this, QStringLiteral("Pick a Directory"), browseStart());
    if (chosen.isEmpty()) return;
    directoryText_ = FromQ(QDir::cleanPath(chosen));
    edit_->setText(ToQ(directoryText_));
    if (QFileInfo::exists(ToQ(directoryText_))) {
        pending_ = WorkingDirectoryFor(directoryText_, current_);
        state_->setText(QStringLiteral("Selected Working Directory"));
    } else {
        ShowMessage(str::kDirectoryInvalid, MessageKind::Error, this);
        directoryText_.clear();
        edit_->clear();
    }
    showKeptIn();
}

void CPreferencesDlg::PressOk() {
    if (directoryText_.empty()) {
        if (mode_ == StartUp) {
            // Without a folder the program cannot start: say so and let the
            // user choose one, or Cancel to end.
            ShowMessageText(QStringLiteral("Kestrix needs a folder to keep the meetings in. Choose one with "
                                           "Browse, or press Cancel to quit."),
                            MessageKind::Error, this);
            return;
        }
        reject();
        return;
    }
    accept();
}

void CPreferencesDlg::keyPressEvent(QKeyEvent* event) {
    // Enter confirms like the OK picture (on a focused picture button it
    // presses that button instead), Escape cancels (QDialog's default).
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        PressOk();
        return;
    }
    QDialog::keyPressEvent(event);
}

int CPreferencesDlg::Run() { return CurrentDialogs().Exec(*this); }

}  // namespace krx
