#include "shell/syncconnection.h"

namespace krx {
namespace {

bool AboutCertificate(const QString& message) {
    return message.contains(QStringLiteral("SSL"), Qt::CaseInsensitive) ||
           message.contains(QStringLiteral("certificate"), Qt::CaseInsensitive) ||
           message.contains(QStringLiteral("TLS"), Qt::CaseInsensitive);
}

QString Unreachable(const QString& message) {
    if (AboutCertificate(message)) {
        return QStringLiteral("The server's certificate was refused (%1). Check that the address names the server "
                              "exactly as its certificate does, or have the certificate's authority trusted by this "
                              "computer.")
            .arg(message);
    }
    return QStringLiteral("The server cannot be reached (%1). Check the address in Tools > Preference, your network "
                          "connection, and that the server is running.")
        .arg(message);
}

const QString kLoginRefused = QStringLiteral(
    "The server refused the login. Check the user name and password in Tools > Preference.");

}  // namespace

sync::DavOptions SyncOptionsFor(const QString& url, const QString& user, const QString& password) {
    sync::DavOptions options;
    options.collection = QUrl(url.trimmed(), QUrl::StrictMode);
    options.user = user;
    options.password = password;
    return options;
}

QString TestConnection(const sync::DavOptions& options) {
    if (!options.collection.isValid() || options.collection.scheme().isEmpty() || options.collection.host().isEmpty()) {
        return QStringLiteral("The address is not a URL: enter the calendar collection's full address, starting "
                              "with https://.");
    }
    sync::DavClient client(options);
    if (!client.setupError().isEmpty()) return client.setupError();
    sync::DavListing listing;
    const sync::DavReply reply = client.List(listing);
    switch (reply.failure) {
        case sync::DavFailure::None: break;
        case sync::DavFailure::Unreachable: return Unreachable(reply.error);
        case sync::DavFailure::Unauthorized: return kLoginRefused;
        case sync::DavFailure::NotFound:
            return QStringLiteral("The server has nothing at this address. Copy the calendar's address from the "
                                  "server's web page.");
        default: return QStringLiteral("The server refused the request (%1).").arg(reply.error);
    }
    if (!listing.isCalendar) {
        return QStringLiteral("The address is not a calendar collection. Copy the address of one calendar (not of "
                              "the account) from the server's web page.");
    }
    const size_t n = listing.members.size();
    return QStringLiteral("Found a calendar collection with %1 %2.").arg(n).arg(n == 1 ? "event" : "events");
}

QString ExplainSyncFailure(sync::SyncOutcome outcome, const QString& message) {
    switch (outcome) {
        case sync::SyncOutcome::Done: return {};
        case sync::SyncOutcome::Unreachable: return Unreachable(message);
        case sync::SyncOutcome::Unauthorized: return kLoginRefused;
        case sync::SyncOutcome::NotCalendar:
            return QStringLiteral("%1. Set the address of one calendar in Tools > Preference.").arg(message);
        case sync::SyncOutcome::LocalFailure:
            return QStringLiteral("%1. Check that the meetings folder can be written.").arg(message);
    }
    return message;
}

}  // namespace krx
