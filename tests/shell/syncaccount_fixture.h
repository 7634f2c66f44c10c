#pragma once
// The shell's sync tests share one Radicale per test program; each test gets
// a calendar of its own on it, saved as the sync account with its password
// kept in a keyring the test owns.
#include <QByteArray>
#include <QString>

#include <memory>
#include <string>

#include "shell/keyring.h"
#include "shell/settings.h"
#include "tests/sync/davserver.h"

namespace krx::test {

inline const QString kUser = QStringLiteral("ann");
inline const QString kPassword = QStringLiteral("pw-of-ann");

inline DavServer* SharedRadicale(std::string* error) {
    static std::unique_ptr<DavServer> server;
    if (!server) {
        server = std::make_unique<DavServer>(ServerKind::Radicale);
        if (!server->Start(error, kUser, kPassword)) server.reset();
    }
    return server.get();
}

// A new calendar on `server`, saved as the account, its password kept in
// `keyring` (made the program's keyring); empty when it could not be made.
inline QString NewSyncAccount(DavServer& server, MemoryKeyring& keyring) {
    static int calendars = 0;
    const QString calendar = server.NewCalendar(QStringLiteral("c%1").arg(++calendars));
    if (calendar.isEmpty()) return {};
    SaveSyncAccount({calendar, kUser});
    SetKeyring(&keyring);
    KeepPassword(calendar, kUser, kPassword);
    return calendar;
}

// One event as another client would PUT it, an hour from `start` (floating,
// as "20040105T090000").
inline QByteArray Event(const char* uid, const char* summary, const char* start, const char* end) {
    return QByteArray("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//t//t//EN\r\nBEGIN:VEVENT\r\nUID:") + uid +
           "\r\nDTSTAMP:20260101T000000Z\r\nDTSTART:" + start + "\r\nDTEND:" + end + "\r\nSUMMARY:" + summary +
           "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
}

}  // namespace krx::test
