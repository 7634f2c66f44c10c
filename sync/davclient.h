#pragma once
// A small CalDAV client for one calendar collection: listing (PROPFIND,
// sync-collection), fetching (calendar-multiget, GET) and conditional writes
// (PUT, DELETE). Each call blocks until its answer is in, running a local
// event loop, so it works on any thread that owns the client; the one
// QNetworkAccessManager keeps its connections open between calls.
#include <QByteArray>
#include <QNetworkAccessManager>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>
#include <memory>
#include <vector>

#include "davxml.h"

namespace krx::sync {

struct DavOptions {
    QUrl collection;     // the calendar collection (a trailing slash is added)
    QString user;        // empty: no authentication
    QString password;
    QString caFile;      // extra certificate authorities (PEM) for https
    int timeoutMs = 120000;  // no byte for this long: the server is taken as gone
};

// Why a request failed, as far as a sync cares.
enum class DavFailure {
    None,
    Unreachable,      // no connection, TLS refused, timeout
    Unauthorized,     // 401 / 403 on the login
    Precondition,     // 412: the resource is not what If-Match / If-None-Match said
    NotFound,         // 404 / 410
    Refused,          // any other answer
};

struct DavReply {
    int status = 0;       // the HTTP status; 0 when no answer came
    DavFailure failure = DavFailure::None;
    QString error;        // a readable reason when failure != None
    QByteArray body;
    QString etag;         // the ETag header, when the server sent one
    bool ok() const { return failure == DavFailure::None; }
};

// A member of the collection: its path and its ETag.
struct DavMember {
    QString path;  // percent-decoded path on the server
    QString etag;
};

struct DavListing {
    std::vector<DavMember> members;  // changed (or all) members
    std::vector<QString> removed;    // members gone (sync-collection only)
    QString syncToken;               // empty when the server keeps none
    bool syncCollection = false;     // the collection offers the sync report
    bool isCalendar = false;
};

struct DavObject {
    QString path;
    QString etag;
    QByteArray data;
};

class DavClient {
public:
    explicit DavClient(DavOptions options);
    ~DavClient();
    DavClient(const DavClient&) = delete;
    DavClient& operator=(const DavClient&) = delete;

    // Why the options cannot be used (Basic authentication over plain http
    // to another host, an unreadable CA file); empty when they can.
    const QString& setupError() const { return setupError_; }

    // PROPFIND Depth 1: the collection's own properties and every member.
    DavReply List(DavListing& listing);
    // REPORT sync-collection from `token`: the members changed or removed
    // since. A token the server no longer knows fails (Refused).
    DavReply SyncChanges(const QString& token, DavListing& listing);
    // calendar-multiget of `paths`; objects the server lacks are left out.
    DavReply Multiget(const std::vector<QString>& paths, std::vector<DavObject>& objects);
    DavReply Get(const QString& path);
    // PUT with If-Match `etag`, or If-None-Match: * when `etag` is empty.
    DavReply Put(const QString& path, const QByteArray& body, const QString& etag);
    // DELETE with If-Match `etag` (none when empty).
    DavReply Delete(const QString& path, const QString& etag);

    // The collection's URL without any user name in it.
    QString collectionUrl() const { return options_.collection.toString(QUrl::RemoveUserInfo); }
    // The collection's path (percent-decoded, with a trailing slash).
    QString collectionPath() const;
    // A member path for a resource name inside the collection.
    QString MemberPath(const QString& name) const;
    // A server href (absolute path or URL, percent-encoded) as a path.
    QString PathOf(const QString& href) const;

    // The same request through the same connection, for comparison in
    // benchmarks: any verb, any headers, any body.
    DavReply Send(const QByteArray& verb, const QString& path, const QByteArray& body,
                  const std::vector<std::pair<QByteArray, QByteArray>>& headers);

private:
    QUrl UrlOf(const QString& path) const;

    DavOptions options_;
    QString setupError_;
    std::unique_ptr<QNetworkAccessManager> network_;
    std::unique_ptr<QSslConfiguration> tls_;  // set when a CA file adds authorities
    QByteArray authorization_;
};

// True when `host` names this machine (localhost, 127.0.0.0/8, ::1).
bool IsLoopbackHost(const QString& host);

}  // namespace krx::sync
