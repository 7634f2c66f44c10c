#pragma once
// A real CalDAV server for the tests, from its Debian package: started on a
// free loopback port with a temporary store, stopped when the object goes.
#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <string>

namespace krx::test {

enum class ServerKind { Radicale, Xandikos };

const char* ServerName(ServerKind kind);
// Why this server cannot be run here (its program is not installed); empty
// when it can.
std::string MissingServer(ServerKind kind);

struct HttpAnswer {
    int status = 0;  // 0: no answer
    QByteArray body;
    QByteArray etag;
};

// One request as a foreign client makes it, with curl.
// `insecure`: trust any certificate (the fixture's own https server).
HttpAnswer Curl(const QByteArray& verb, const QString& url, const QByteArray& body = {},
                const QString& user = {}, const QString& password = {}, bool insecure = false);

class DavServer {
public:
    explicit DavServer(ServerKind kind) : kind_(kind) {}
    ~DavServer() { Stop(); }
    DavServer(const DavServer&) = delete;
    DavServer& operator=(const DavServer&) = delete;

    // Serves https with this certificate and key (Radicale only); call before Start.
    void setTls(const QString& certificate, const QString& key) {
        certificate_ = certificate;
        key_ = key;
    }
    // Starts the server with an empty store; with `user`, Radicale asks for
    // that login (an htpasswd file). False with the reason in `error`.
    bool Start(std::string* error, const QString& user = {}, const QString& password = {});
    // Starts it again on the same port with the same store.
    bool Restart(std::string* error);
    void Stop();
    bool running() const { return process_ && process_->state() == QProcess::Running; }

    // Where Radicale keeps the collections of `user` (for filling one fast).
    QString RadicaleFolder(const QString& user) const { return store_->filePath(QStringLiteral("collections/collection-root/") + user); }
    // "http://127.0.0.1:PORT" (https with a certificate)
    QString base() const {
        return QStringLiteral("%1://127.0.0.1:%2").arg(certificate_.isEmpty() ? "http" : "https").arg(port_);
    }
    // A new, empty calendar collection; its URL (empty when it could not be made).
    QString NewCalendar(const QString& name);
    // The collection that holds the user's calendars (not a calendar itself).
    QString HomeUrl();
    // How many calendar objects the collection at `url` holds (-1 on failure).
    int CountObjects(const QString& url);

private:
    bool Launch(std::string* error);
    QString HomePath() const;

    ServerKind kind_;
    std::unique_ptr<QTemporaryDir> store_;
    std::unique_ptr<QProcess> process_;
    int port_ = 0;
    QString user_, password_;
    QString certificate_, key_;
};

}  // namespace krx::test
