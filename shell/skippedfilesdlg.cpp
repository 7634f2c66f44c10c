#include "shell/skippedfilesdlg.h"

#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include "res/strings.h"

namespace krx {

CSkippedFilesDlg::CSkippedFilesDlg(const QString& summary, const QString& details, QWidget* parent, bool warning)
    : QDialog(parent),
      summary_(new QLabel(summary, this)),
      details_(new QPlainTextEdit(this)),
      toggle_(new QPushButton(QStringLiteral("Show Details..."), this)),
      ok_(nullptr) {
    setWindowTitle(KrxString(str::kAppTitle));
    summary_->setWordWrap(true);
    summary_->setTextFormat(Qt::PlainText);
    summary_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* icon = new QLabel(this);
    const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon->setPixmap(style()->standardIcon(warning ? QStyle::SP_MessageBoxWarning : QStyle::SP_MessageBoxInformation, nullptr, this).pixmap(iconSize, iconSize));
    icon->setAlignment(Qt::AlignTop);

    // A plain-text view lays out only what it shows, so even a list of a
    // hundred thousand names opens at once; it scrolls instead of growing.
    details_->setReadOnly(true);
    details_->setLineWrapMode(QPlainTextEdit::NoWrap);
    details_->setPlainText(details);
    details_->setMinimumHeight(QFontMetrics(details_->font()).lineSpacing() * 6);
    details_->setMaximumHeight(QFontMetrics(details_->font()).lineSpacing() * 16);
    details_->setVisible(false);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->addButton(toggle_, QDialogButtonBox::ActionRole);
    ok_ = buttons->button(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(toggle_, &QPushButton::clicked, this, [this] { ShowDetails(!details_->isVisible()); });

    auto* top = new QHBoxLayout;
    top->addWidget(icon);
    top->addWidget(summary_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(details_, 1);
    layout->addWidget(buttons);
    resize(std::max(sizeHint().width(), 480), sizeHint().height());
    ok_->setFocus();
}

void CSkippedFilesDlg::ShowDetails(bool show) {
    details_->setVisible(show);
    toggle_->setText(show ? QStringLiteral("Hide Details") : QStringLiteral("Show Details..."));
    adjustSize();
    FitScreen();
}

void CSkippedFilesDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FitScreen();
}

void CSkippedFilesDlg::FitScreen() {
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QSize room = screen->availableGeometry().size();
    setMaximumSize(room);
    if (width() > room.width() || height() > room.height()) {
        resize(std::min(width(), room.width()), std::min(height(), room.height()));
    }
}

}  // namespace krx
