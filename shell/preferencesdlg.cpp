#include "shell/preferencesdlg.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QStandardPaths>

#include "controls/coloredit.h"
#include "controls/dlu.h"
#include "controls/imagelist.h"
#include "controls/picturebutton.h"
#include "res/bitmapids.h"
#include "res/strings.h"
#include "shell/help.h"

namespace krx {
namespace {

QString ToQ(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }
std::string FromQ(const QString& path) { return QFile::encodeName(path).toStdString(); }

const char* StateLabel(int mode) {
    return mode == 0 ? "Select Working Directory" : "Current Working Directory";
}

}  // namespace

std::string MeetingFilesFolder(const std::string& chosen) {
    std::string base = chosen;
    // A folder the program sets never ends with a separator ("/" stays "/").
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    if (base == "/") return "/Meeting Files";
    return base + "/Meeting Files";
}

CPreferencesDlg::CPreferencesDlg(int preferencesMode, const std::string& directoryText, QWidget* parent)
    : QDialog(parent), mode_(preferencesMode), directoryText_(directoryText) {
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

    auto button = [this](int bitmap, QRect rect, const char* name, std::function<void()> action) {
        auto* b = new PictureButton(LoadBitmap(bitmap), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(rect);
        connect(b, &PictureButton::clicked, this, std::move(action));
    };
    button(bmp::kHelpButton, DluRect(40, 48, 36, 14), "help", [] { OpenHelp(); });
    button(bmp::kBrowseButton, DluRect(90, 48, 37, 14), "browse", [this] { Browse(); });
    button(bmp::kOkButton, DluRect(22, 119, 37, 14), "ok", [this] { PressOk(); });
    button(bmp::kCancelButton, DluRect(131, 119, 37, 14), "cancel", [this] { PressCancel(); });

    state_ = new QLabel(QString::fromLatin1(StateLabel(mode_)), this);
    state_->setGeometry(DluRect(95, 144, 82, 13));
    state_->hide();  // kept up to date, but never shown
}

QString CPreferencesDlg::stateText() const { return state_->text(); }

std::string CPreferencesDlg::ResultingWorkingDirectory(const std::string& current) const {
    return pending_.empty() ? current : pending_;
}

void CPreferencesDlg::Browse() {
    const QString chosen = CurrentDialogs().BrowseFolder(
        nullptr, QStringLiteral("Pick a Directory"), QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
    if (chosen.isEmpty()) return;
    directoryText_ = FromQ(QDir::cleanPath(chosen));
    edit_->setText(ToQ(directoryText_));
    if (QFileInfo::exists(ToQ(directoryText_))) {
        pending_ = MeetingFilesFolder(directoryText_);
        state_->setText(QStringLiteral("Selected Working Directory"));
    } else {
        ShowMessage(str::kDirectoryInvalid, MessageKind::Error, this);
        directoryText_.clear();
        edit_->clear();
    }
}

void CPreferencesDlg::PressOk() {
    if (directoryText_.empty()) {
        reject();
        return;
    }
    accept();
}

void CPreferencesDlg::keyPressEvent(QKeyEvent* event) {
    // Enter confirms like the OK picture, Escape cancels (QDialog's default).
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        PressOk();
        return;
    }
    QDialog::keyPressEvent(event);
}

int CPreferencesDlg::Run() { return CurrentDialogs().Exec(*this); }

}  // namespace krx
