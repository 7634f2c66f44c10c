/*
 * Runs a CalDAV server as a child process and talks to it by running curl once per request. Start
 * makes a fresh store and, for a login, its password file, then Launch picks a port, starts the
 * program and polls it until it answers. Restart goes through Launch too but keeps the store and
 * the port number, so Start has to come first. The calendar helpers build their URLs from the port
 * that Launch settled on and send the login given to Start.
 */
#include "davserver.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpServer>
#include <QThread>

namespace krx::test {

namespace {

// Radicale runs as a module of the system's Python (another python3 on the
// PATH would not see it).
const QString kPython = QStringLiteral("/usr/bin/python3");
const QString kRadicaleModule = QStringLiteral("/usr/lib/python3/dist-packages/radicale/__init__.py");

// Listening on port 0 lets the system pick a free port; the probe closes on return, which frees
// the number for the server. 0 means that not even the probe could listen.
int FreePort() {
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0)) return 0;
    return probe.serverPort();
}

}  // namespace

const char* ServerName(ServerKind kind) { return kind == ServerKind::Radicale ? "Radicale" : "Xandikos"; }

std::string MissingServer(ServerKind kind) {
    // Checked for both kinds, since the wait for the server to come up uses curl as well as the
    // tests' own requests.
    if (QStandardPaths::findExecutable(QStringLiteral("curl")).isEmpty()) return "curl is not installed";
    if (kind == ServerKind::Radicale) {
        if (!QFileInfo::exists(kPython) || !QFileInfo::exists(kRadicaleModule)) return "python3-radicale is not installed";
        if (QStandardPaths::findExecutable(QStringLiteral("htpasswd")).isEmpty()) return "apache2-utils is not installed";
    } else if (QStandardPaths::findExecutable(QStringLiteral("xandikos")).isEmpty()) {
        return "xandikos is not installed";
    }
    return {};
}

HttpAnswer Curl(const QByteArray& verb, const QString& url, const QByteArray& body, const QString& user,
                const QString& password, bool insecure) {
    QTemporaryDir scratch;
    const QString headers = scratch.filePath(QStringLiteral("headers"));
    // -D writes the response headers to a file of their own, and -w adds a line break and the
    // status code after the body, so standard output carries both body and status.
    QStringList args{QStringLiteral("-s"), QStringLiteral("-X"), QString::fromLatin1(verb), QStringLiteral("-D"), headers,
                     QStringLiteral("-w"), QStringLiteral("\n%{http_code}")};
    if (!user.isEmpty()) args << QStringLiteral("-u") << user + ':' + password;
    if (insecure) args << QStringLiteral("-k");
    // A PUT sends its body and content type even when the body is empty. --data-binary keeps the
    // line breaks of the calendar text, which plain -d would strip.
    if (!body.isEmpty() || verb == "PUT") {
        args << QStringLiteral("--data-binary") << QStringLiteral("@-");
        args << QStringLiteral("-H") << (verb == "PUT" ? QStringLiteral("Content-Type: text/calendar; charset=utf-8")
                                                       : QStringLiteral("Content-Type: application/xml"));
    }
    // Depth 1 asks for the collection and its direct members, which CountObjects relies on.
    if (verb == "PROPFIND") args << QStringLiteral("-H") << QStringLiteral("Depth: 1");
    args << url;
    QProcess curl;
    curl.start(QStringLiteral("curl"), args);
    curl.write(body);
    // curl reads its body from standard input up to the end, so without this close it would keep
    // waiting for more.
    curl.closeWriteChannel();
    curl.waitForFinished(30000);
    HttpAnswer answer;
    QByteArray out = curl.readAllStandardOutput();
    // The last line break is the one -w added, whatever the body holds: "a\nb\n207" gives the body
    // "a\nb" and status 207. Without a response curl prints 000, which becomes 0.
    const qsizetype cut = out.lastIndexOf('\n');
    answer.status = out.mid(cut + 1).toInt();
    answer.body = out.left(cut);
    QFile head(headers);
    if (head.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : head.readAll().split('\n')) {
            // Header names may come in any case. Trimming removes the space after the colon and
            // the CR at the line's end; the quotes of the etag stay.
            if (line.toLower().startsWith("etag:")) answer.etag = line.mid(5).trimmed();
        }
    }
    return answer;
}

bool DavServer::Start(std::string* error, const QString& user, const QString& password) {
    // The old server has to end first, because the next line deletes the folder it works in.
    Stop();
    store_ = std::make_unique<QTemporaryDir>();
    user_ = user;
    password_ = password;
    if (!user.isEmpty()) {
        QProcess htpasswd;
        // -c creates the file, -b takes the password from the arguments instead of prompting, and
        // -m hashes it with MD5, matching the "md5" that Launch tells Radicale to expect.
        htpasswd.start(QStringLiteral("htpasswd"), {QStringLiteral("-c"), QStringLiteral("-b"), QStringLiteral("-m"),
                                                     store_->filePath(QStringLiteral("users")), user, password});
        if (!htpasswd.waitForFinished(10000) || htpasswd.exitCode() != 0) {
            *error = "htpasswd failed";
            return false;
        }
    }
    // Zero makes Launch look for a free port; Restart leaves port_ alone and so asks for the same
    // one again.
    port_ = 0;
    return Launch(error);
}

bool DavServer::Restart(std::string* error) {
    if (process_) {
        process_->terminate();
        process_->waitForFinished(5000);
        process_.reset();
    }
    return Launch(error);
}

bool DavServer::Launch(std::string* error) {
    // A port found free can be taken before the server binds it: try again.
    for (int attempt = 0; attempt < 5; ++attempt) {
        const int port = port_ != 0 ? port_ : FreePort();
        QStringList args;
        QString program;
        if (kind_ == ServerKind::Radicale) {
            program = kPython;
            args << QStringLiteral("-m") << QStringLiteral("radicale") << QStringLiteral("--config") << QString()
                 << QStringLiteral("--server-hosts") << QStringLiteral("127.0.0.1:%1").arg(port)
                 << QStringLiteral("--storage-filesystem-folder") << store_->filePath(QStringLiteral("collections"));
            if (!certificate_.isEmpty()) {
                args << QStringLiteral("--server-ssl") << QStringLiteral("True") << QStringLiteral("--server-certificate")
                     << certificate_ << QStringLiteral("--server-key") << key_;
            }
            if (user_.isEmpty()) {
                args << QStringLiteral("--auth-type") << QStringLiteral("none");
            } else {
                args << QStringLiteral("--auth-type") << QStringLiteral("htpasswd") << QStringLiteral("--auth-htpasswd-filename")
                     << store_->filePath(QStringLiteral("users")) << QStringLiteral("--auth-htpasswd-encryption")
                     << QStringLiteral("md5");
            }
        } else {
            program = QStringLiteral("xandikos");
            args << QStringLiteral("-d") << store_->filePath(QStringLiteral("xandikos")) << QStringLiteral("--defaults")
                 << QStringLiteral("-l") << QStringLiteral("127.0.0.1") << QStringLiteral("-p") << QString::number(port);
        }
        process_ = std::make_unique<QProcess>();
        process_->setProcessChannelMode(QProcess::MergedChannels);
        // Appending keeps the output of earlier attempts and restarts in one log, whose tail goes
        // into the error text when no attempt succeeds.
        process_->setStandardOutputFile(store_->filePath(QStringLiteral("server.log")), QIODevice::Append);
        process_->start(program, args);
        if (!process_->waitForStarted(10000)) {
            *error = "the server did not start: " + process_->errorString().toStdString();
            return false;
        }
        port_ = port;
        // Up once it answers at all (any HTTP status).
        const QDeadlineTimer deadline(20000);
        // A server that exits early, for example because its port was taken, ends the wait at once
        // instead of using up the 20 seconds.
        while (!deadline.hasExpired() && process_->state() == QProcess::Running) {
            // Sent without a login: a 401 also shows that the server is up.
            if (Curl("OPTIONS", base() + '/', {}, {}, {}, !certificate_.isEmpty()).status != 0) return true;
            QThread::msleep(100);
        }
        process_->kill();
        process_->waitForFinished(5000);
        process_.reset();
        // The first failure keeps the port for one more try; later ones clear it. If attempt 0
        // used port P, attempt 1 uses P again and attempts 2 to 4 each ask FreePort().
        if (attempt == 0 && port_ != 0) continue;
        port_ = 0;
    }
    QFile log(store_->filePath(QStringLiteral("server.log")));
    log.open(QIODevice::ReadOnly);
    *error = "the server did not answer: " + log.readAll().right(2000).toStdString();
    return false;
}

// Asks the process to end and kills it after five seconds without success. The store stays on disk
// until the next Start or the destructor; a second call does nothing.
void DavServer::Stop() {
    if (!process_) return;
    process_->terminate();
    if (!process_->waitForFinished(5000)) {
        process_->kill();
        process_->waitForFinished(5000);
    }
    process_.reset();
}

QString DavServer::HomePath() const {
    if (kind_ == ServerKind::Xandikos) return QStringLiteral("/user/calendars/");
    return QStringLiteral("/%1/").arg(user_.isEmpty() ? QStringLiteral("test") : user_);
}

QString DavServer::NewCalendar(const QString& name) {
    const bool tls = !certificate_.isEmpty();
    Curl("MKCOL", base() + HomePath(), {}, user_, password_, tls);  // Radicale's home, once
    const QString url = base() + HomePath() + name + '/';
    // Only 201 Created counts, so a name already used in this store gives an empty URL.
    return Curl("MKCALENDAR", url, {}, user_, password_, tls).status == 201 ? url : QString();
}

QString DavServer::HomeUrl() {
    Curl("MKCOL", base() + HomePath(), {}, user_, password_);
    return base() + HomePath();
}

int DavServer::CountObjects(const QString& url) {
    const HttpAnswer answer = Curl("PROPFIND", url,
                                   "<?xml version=\"1.0\"?><propfind xmlns=\"DAV:\"><prop><getetag/></prop></propfind>",
                                   user_, password_, !certificate_.isEmpty());
    // Anything but 207 Multi-Status is a failure, kept apart from the 0 of an empty collection.
    if (answer.status != 207) return -1;
    // Matches an href element with any namespace prefix whose text ends in .ics. The collection
    // lists itself too, but "/test/m1/" does not match, so with "/test/m1/a.ics" beside it the
    // count is 1.
    static const QRegularExpression ics(QStringLiteral("<[^>]*href>[^<]*\\.ics</"));
    return static_cast<int>(QString::fromUtf8(answer.body).count(ics));
}

}  // namespace krx::test
