#pragma once
// Send by E-mail: the meeting as a PDF in a temporary file, handed to the
// desktop's mail composer (xdg-email) with the subject "Minutes: <title>,
// <date>" and the file attached. What went wrong is told in a message.
#include <QString>
#include <QStringList>
#include <string>

#include "document/exportdocument.h"

class QWidget;

namespace krx {

class MeetingStore;

// The arguments xdg-email gets: the subject and the file to attach.
QStringList MailArguments(const MeetingExport& meeting, const QString& attachment);

// Why xdg-email ended with `exitCode`, in words for the user.
QString MailFailureText(int exitCode);

// The whole action for meeting `id`. The composer starts in the background;
// a message tells when it cannot be started or xdg-email fails. The
// temporary file stays, since the composer reads it after xdg-email ends.
// False when nothing was started.
bool SendMeetingByEmail(QWidget* parent, const MeetingStore& store, const std::string& id);

}  // namespace krx
