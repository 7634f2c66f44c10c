/*
 * Talks WebDAV to one calendar collection over HTTP. The constructor checks the options and
 * prepares what requests share: the collection URL, the TLS settings and the login header. List,
 * SyncChanges, Multiget, Get, Put and Delete each hand a verb, body and headers to Send, which
 * waits for the answer and sorts its status into a DavFailure. The calls that expect XML then
 * parse it, and can still turn a good status into Refused. Paths are held percent-decoded, so that
 * they compare as plain strings, and are encoded again for requests.
 */
#include "davclient.h"

#include <QEventLoop>
#include <QHostAddress>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>

namespace krx::sync {

namespace {

const QByteArray kXmlType = "application/xml; charset=utf-8";

// A path as an href inside XML: percent-encoded, then escaped.
QByteArray HrefXml(const QString& path) {
    // '/' is left out of the encoding so that the path keeps its segments: "/cal/a b.ics" becomes
    // "/cal/a%20b.ics".
    return QString::fromLatin1(QUrl::toPercentEncoding(path, "/")).toHtmlEscaped().toUtf8();
}

// Any 2xx counts as success, which takes in the 207 that WebDAV uses for multistatus answers.
// Redirects and server errors fall through to Refused.
DavFailure FailureOf(int status) {
    if (status / 100 == 2) return DavFailure::None;
    if (status == 401 || status == 403) return DavFailure::Unauthorized;
    if (status == 412) return DavFailure::Precondition;
    if (status == 404 || status == 410) return DavFailure::NotFound;
    return DavFailure::Refused;
}

}  // namespace

bool IsLoopbackHost(const QString& host) {
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return true;
    // Only a literal address is parsed and no name is looked up, so a host name other than
    // localhost counts as remote even if it would resolve to this machine.
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

DavClient::DavClient(DavOptions options) : options_(std::move(options)), network_(std::make_unique<QNetworkAccessManager>()) {
    QString path = options_.collection.path();
    // Relative hrefs resolve against this URL, and without the slash the last segment would be
    // replaced: "a.ics" against "/cal/work" gives "/cal/a.ics". MemberPath also relies on it when
    // it joins names.
    if (!path.endsWith('/')) options_.collection.setPath(path + '/');
    const QString scheme = options_.collection.scheme();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
        // A setup error does not stop construction. It is kept, and Send answers every request
        // with it.
        setupError_ = QStringLiteral("the URL must start with http:// or https://");
    } else if (options_.collection.host().isEmpty()) {
        setupError_ = QStringLiteral("the URL names no server");
    } else if (!options_.user.isEmpty() && scheme == QLatin1String("http") && !IsLoopbackHost(options_.collection.host())) {
        // Basic authentication sends the password readable by anyone on the way.
        setupError_ = QStringLiteral("a password is only sent over https (or plain http to this machine)");
    }
    // Skipped when an error is already set, so that the first reason is the one reported.
    if (!options_.caFile.isEmpty() && setupError_.isEmpty()) {
        const QList<QSslCertificate> authorities = QSslCertificate::fromPath(options_.caFile, QSsl::Pem);
        if (authorities.isEmpty()) {
            setupError_ = QStringLiteral("no certificate could be read from the CA file");
        } else {
            // This client's requests only: other connections of the process keep their own trust.
            tls_ = std::make_unique<QSslConfiguration>(QSslConfiguration::defaultConfiguration());
            tls_->addCaCertificates(authorities);
        }
    }
    if (!options_.user.isEmpty()) {
        authorization_ = "Basic " + (options_.user + ':' + options_.password).toUtf8().toBase64();
    }
}

DavClient::~DavClient() = default;

QString DavClient::collectionPath() const { return options_.collection.path(QUrl::FullyDecoded); }

QString DavClient::MemberPath(const QString& name) const { return collectionPath() + name; }

// Brings an href into the form of collectionPath, whether the server sent a full URL, an absolute
// path or a relative one. For a collection at "/cal/", both "/cal/a%20b.ics" and "a%20b.ics"
// become "/cal/a b.ics".
QString DavClient::PathOf(const QString& href) const {
    return options_.collection.resolved(QUrl(href, QUrl::TolerantMode)).path(QUrl::FullyDecoded);
}

QUrl DavClient::UrlOf(const QString& path) const {
    QUrl url = options_.collection;
    // DecodedMode takes '%' as a plain character, which fits the decoded paths used here. A name
    // that really contains "%20" is therefore not read as one with a space.
    url.setPath(path, QUrl::DecodedMode);
    return url;
}

// Network trouble, an HTTP error and a setup error all come back in the reply. A setup error has
// status 0 like a lost connection, but is marked Refused and not Unreachable, and nothing is sent.
DavReply DavClient::Send(const QByteArray& verb, const QString& path, const QByteArray& body,
                         const std::vector<std::pair<QByteArray, QByteArray>>& headers) {
    DavReply result;
    if (!setupError_.isEmpty()) {
        result.failure = DavFailure::Refused;
        result.error = setupError_;
        return result;
    }
    QNetworkRequest request(UrlOf(path));
    // Redirects are not followed: a 3xx answer comes back as it is and ends up as Refused, and the
    // login header goes nowhere but to the configured server.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(options_.timeoutMs);
    if (tls_) request.setSslConfiguration(*tls_);
    if (!authorization_.isEmpty()) request.setRawHeader("Authorization", authorization_);
    for (const auto& [name, value] : headers) request.setRawHeader(name, value);
    QNetworkReply* reply = network_->sendCustomRequest(request, verb, body);
    // If the reply is already finished, its signal may have gone by, and a loop started now would
    // have nothing to end it.
    if (!reply->isFinished()) {
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        // User input is held back while waiting, but timers and other events still run, so other
        // code on this thread can be entered before Send returns.
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.body = reply->readAll();
    result.etag = QString::fromLatin1(reply->rawHeader("ETag"));
    // The status decides, not the reply's own error, because Qt also reports answers such as 404
    // as errors. Without any HTTP answer the attribute is unset and reads as 0.
    if (result.status == 0) {
        result.failure = DavFailure::Unreachable;
        result.error = reply->errorString();
    } else {
        result.failure = FailureOf(result.status);
        if (!result.ok()) {
            result.error = QStringLiteral("%1 %2 answered %3 %4")
                               .arg(QString::fromLatin1(verb), path)
                               .arg(result.status)
                               .arg(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString());
        }
    }
    // Deleted later and not at once, as Qt asks for replies, once control is back in an event
    // loop.
    reply->deleteLater();
    return result;
}

// `listing` is replaced only after the answer has been parsed, so on failure the caller keeps what
// was there.
DavReply DavClient::List(DavListing& listing) {
    static const QByteArray body =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<D:propfind xmlns:D=\"DAV:\" xmlns:C=\"urn:ietf:params:xml:ns:caldav\"><D:prop>"
        "<D:resourcetype/><D:getetag/><D:supported-report-set/><D:sync-token/>"
        "</D:prop></D:propfind>\n";
    // Depth 1 asks for the collection and its direct members in one answer; the loop below tells
    // them apart by path.
    DavReply reply = Send("PROPFIND", collectionPath(), body, {{"Depth", "1"}, {"Content-Type", kXmlType}});
    if (!reply.ok()) return reply;
    const Multistatus answer = ParseMultistatus(reply.body);
    if (!answer.error.isEmpty()) {
        reply.failure = DavFailure::Refused;
        reply.error = QStringLiteral("the listing could not be read: %1").arg(answer.error);
        return reply;
    }
    listing = {};
    const QString own = collectionPath();
    for (const DavResponse& r : answer.responses) {
        QString path = PathOf(r.href);
        // Some servers name the collection without its final slash, so "/cal/work" must match
        // "/cal/work/" too. If no response matches, isCalendar and syncCollection stay false and
        // the token empty.
        if (path == own || path + '/' == own) {
            listing.isCalendar = r.calendar;
            listing.syncCollection = r.syncCollection;
            // Nested collections are left out, as are members whose own status is not 2xx.
            listing.syncToken = r.syncToken;
        } else if (!r.collection && r.status / 100 == 2) {
            listing.members.push_back({std::move(path), r.etag});
        }
    }
    return reply;
}

// Fills `listing` with differences only: a member missing from both lists is unchanged, whereas
// after List a missing member is not there. As in List, a failure leaves `listing` alone.
DavReply DavClient::SyncChanges(const QString& token, DavListing& listing) {
    const QByteArray body = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                            "<D:sync-collection xmlns:D=\"DAV:\"><D:sync-token>" +
                            token.toHtmlEscaped().toUtf8() +
                            "</D:sync-token><D:sync-level>1</D:sync-level><D:prop><D:getetag/></D:prop>"
                            "</D:sync-collection>\n";
    DavReply reply = Send("REPORT", collectionPath(), body, {{"Depth", "0"}, {"Content-Type", kXmlType}});
    if (!reply.ok()) return reply;
    const Multistatus answer = ParseMultistatus(reply.body);
    // An answer without a new token is refused as well, since the next call would have no point to
    // start from.
    if (!answer.error.isEmpty() || answer.syncToken.isEmpty()) {
        reply.failure = DavFailure::Refused;
        reply.error = QStringLiteral("the list of changes could not be read");
        return reply;
    }
    listing = {};
    // The report asks for ETags only, so these two flags are set here and not read from the
    // answer.
    listing.isCalendar = true;
    listing.syncCollection = true;
    listing.syncToken = answer.syncToken;
    const QString own = collectionPath();
    for (const DavResponse& r : answer.responses) {
        QString path = PathOf(r.href);
        if (path == own || path.endsWith('/')) continue;
        // A removed member is reported as a response with its own 404 or 410 inside a successful
        // answer, so these are not failures of the call.
        if (r.status == 404 || r.status == 410) {
            listing.removed.push_back(std::move(path));
        } else if (r.status / 100 == 2) {
            listing.members.push_back({std::move(path), r.etag});
        }
    }
    return reply;
}

// Adds to `objects` without clearing it, so several calls can gather into one vector. The order is
// the server's and there may be fewer objects than paths, so match them by path and not by
// position.
DavReply DavClient::Multiget(const std::vector<QString>& paths, std::vector<DavObject>& objects) {
    QByteArray body =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<C:calendar-multiget xmlns:D=\"DAV:\" xmlns:C=\"urn:ietf:params:xml:ns:caldav\">"
        "<D:prop><D:getetag/><C:calendar-data/></D:prop>";
    for (const QString& path : paths) body += "<D:href>" + HrefXml(path) + "</D:href>";
    body += "</C:calendar-multiget>\n";
    DavReply reply = Send("REPORT", collectionPath(), body, {{"Depth", "1"}, {"Content-Type", kXmlType}});
    if (!reply.ok()) return reply;
    const Multistatus answer = ParseMultistatus(reply.body);
    if (!answer.error.isEmpty()) {
        reply.failure = DavFailure::Refused;
        reply.error = QStringLiteral("the calendar objects could not be read: %1").arg(answer.error);
        return reply;
    }
    for (const DavResponse& r : answer.responses) {
        // A path the server could not deliver is passed over without an error.
        if (r.status / 100 != 2 || r.calendarData.isEmpty()) continue;
        objects.push_back({PathOf(r.href), r.etag, r.calendarData});
    }
    return reply;
}

DavReply DavClient::Get(const QString& path) { return Send("GET", path, {}, {}); }

// The condition guards against overwriting: an empty `etag` means create, and fails if something
// is already there; otherwise the write goes through only while the server still holds that
// version. Either way a clash comes back as 412, which is Precondition.
DavReply DavClient::Put(const QString& path, const QByteArray& body, const QString& etag) {
    std::vector<std::pair<QByteArray, QByteArray>> headers{{"Content-Type", "text/calendar; charset=utf-8"}};
    if (etag.isEmpty()) {
        headers.emplace_back("If-None-Match", "*");
    } else {
        // Latin-1 mirrors how Send reads the ETag header, so the bytes go back as they came.
        headers.emplace_back("If-Match", etag.toLatin1());
    }
    return Send("PUT", path, body, headers);
}

DavReply DavClient::Delete(const QString& path, const QString& etag) {
    std::vector<std::pair<QByteArray, QByteArray>> headers;
    // With an empty `etag` no condition is sent, and whatever version is there is deleted.
    if (!etag.isEmpty()) headers.emplace_back("If-Match", etag.toLatin1());
    return Send("DELETE", path, {}, headers);
}

}  // namespace krx::sync
