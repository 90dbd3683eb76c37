#pragma once

#include "server/base/access.h"

#include <QtGlobal>

namespace mvpda::server {

// What the HTTP port lets clients hold.
struct HttpLimits {
    int maxConnections = 16;       // served at once; when all are taken, a new connection takes
                                   // the place of the one waiting longest for its request head
    int maxPerAddress = 4;         // of them from one address; more get 503
    qsizetype maxHeadBytes = 8192; // a longer request head gets 431
    int headTimeoutMs = 5000;      // a head not complete by then gets 408
    int stallTimeoutMs = 30000;    // a client that reads nothing for this long is dropped, one
                                   // whose request body stalls this long gets 408
    qint64 maxBodyBytes = qint64(64) << 20; // a longer request body gets 413
    int pageThreads = 2;                    // pages built at once
    int logSummaryMs = 60000;               // refusals repeated within this are logged as one line
    // An address that presents this many unknown API tokens within the window gets 429 for the
    // rest of it; so many addresses are counted at a time.
    int maxTokenFailures = 10;
    int tokenFailureWindowMs = 60000;
    int maxFailingAddresses = 1024;
    // The office console: a session unused this long ends; so many are kept, the one idle longest
    // dropped beyond.
    qint64 sessionIdleMs = qint64(8) * 60 * 60 * 1000;
    int maxSessions = 1000;
    // Failed sign-ins: a user name that fails this many times within the window is locked out
    // for the window from its last failure, whatever the address; an address that fails this
    // many times within its window likewise. So many names and addresses are counted at a time.
    int maxUserSignInFailures = 5;
    qint64 userSignInWindowMs = qint64(15) * 60 * 1000;
    int maxAddressSignInFailures = 10;
    qint64 addressSignInWindowMs = 60000;
    int maxSignInKeys = 1024;
    // A posted form's text: so many fields, each at most so many bytes.
    int maxFormFields = 100;
    qsizetype maxFormFieldBytes = 64 * 1024;
    // Without TLS, API requests are taken from these addresses only, unless allowPlainApi.
    AccessList plainApiFrom = AccessList({{QHostAddress(QHostAddress::LocalHost), 8},
                                          {QHostAddress(QHostAddress::LocalHostIPv6), 128}});
    bool allowPlainApi = false;
};

} // namespace mvpda::server
