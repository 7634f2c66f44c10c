#include "shell/syncaccountgroup.h"

#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "controls/helptopic.h"
#include "shell/settings.h"
#include "shell/syncconnection.h"

namespace krx {
namespace {
const int kDefaultInterval = 15;  // offered when the box is first ticked
}  // namespace

CSyncAccountGroup::CSyncAccountGroup(QWidget* parent) : QGroupBox(QStringLiteral("Synchronization"), parent) {
    setObjectName(QStringLiteral("synchronization"));
    SetHelpTopic(this, QStringLiteral("sync.html"));
    url_ = new QLineEdit(this);
    url_->setObjectName(QStringLiteral("syncUrl"));
    url_->setPlaceholderText(QStringLiteral("https://server/calendars/name/meetings/"));
    user_ = new QLineEdit(this);
    user_->setObjectName(QStringLiteral("syncUser"));
    password_ = new QLineEdit(this);
    password_->setObjectName(QStringLiteral("syncPassword"));
    password_->setEchoMode(QLineEdit::Password);
    test_ = new QPushButton(QStringLiteral("&Test Connection"), this);
    test_->setObjectName(QStringLiteral("testConnection"));
    found_ = new QLabel(this);
    found_->setObjectName(QStringLiteral("connectionFound"));
    found_->setWordWrap(true);
    found_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Calendar &address:"), url_);
    form->addRow(QStringLiteral("&User name:"), user_);
    form->addRow(QStringLiteral("Pass&word:"), password_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    auto* row = new QHBoxLayout;
    row->addWidget(test_);
    row->addWidget(found_, 1);
    layout->addLayout(row);

    // "Synchronize every [N] minutes while the program runs", off by default.
    every_ = new QCheckBox(QStringLiteral("Synchronize &every"), this);
    every_->setObjectName(QStringLiteral("syncEvery"));
    minutes_ = new QSpinBox(this);
    minutes_->setObjectName(QStringLiteral("syncMinutes"));
    minutes_->setRange(1, kMaxSyncInterval);
    minutes_->setValue(kDefaultInterval);
    minutes_->setEnabled(false);
    minutes_->setAccessibleName(QStringLiteral("Synchronize every N minutes while the program runs"));
    minutes_->setFixedWidth(minutes_->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 30);
    every_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The sentence goes on below the box's text: the group is narrow.
    auto* every = new QHBoxLayout;
    every->addWidget(every_);
    every->addWidget(minutes_);
    every->addWidget(new QLabel(QStringLiteral("minutes"), this), 1);
    layout->addLayout(every);
    auto* rest = new QLabel(QStringLiteral("while the program runs"), this);
    rest->setIndent(every_->sizeHint().width() - every_->fontMetrics().horizontalAdvance(every_->text().remove(QLatin1Char('&'))));
    layout->addWidget(rest);
    connect(every_, &QCheckBox::toggled, minutes_, &QSpinBox::setEnabled);
    connect(test_, &QPushButton::clicked, this, &CSyncAccountGroup::TestConnection);
}

void CSyncAccountGroup::SetAccount(const QString& url, const QString& user, const QString& password) {
    url_->setText(url);
    user_->setText(user);
    password_->setText(password);
}

QString CSyncAccountGroup::url() const { return url_->text().trimmed(); }
QString CSyncAccountGroup::user() const { return user_->text(); }
QString CSyncAccountGroup::password() const { return password_->text(); }

void CSyncAccountGroup::SetInterval(int minutes) {
    every_->setChecked(minutes > 0);
    minutes_->setValue(minutes > 0 ? minutes : kDefaultInterval);
}

int CSyncAccountGroup::interval() const { return every_->isChecked() ? minutes_->value() : 0; }

void CSyncAccountGroup::TestConnection() {
    if (url().isEmpty()) {
        found_->setText(QStringLiteral("Enter the calendar collection's address first."));
        return;
    }
    found_->setText(QStringLiteral("Connecting…"));
    test_->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    sync::DavOptions options = SyncOptionsFor(url(), user(), password());
    options.timeoutMs = 20000;  // someone is waiting at the button
    const QString answer = krx::TestConnection(options);
    QApplication::restoreOverrideCursor();
    test_->setEnabled(true);
    found_->setText(answer);
}

QString CSyncAccountGroup::connectionText() const { return found_->text(); }

}  // namespace krx
