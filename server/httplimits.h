#pragma once

#include <QtGlobal>

namespace mvpda::server {

// What the HTTP port lets clients hold.
struct HttpLimits {
    int maxConnections = 16;       // more get 503
    qsizetype maxHeadBytes = 8192; // a longer request head gets 431
    int headTimeoutMs = 10000;     // a head not complete by then gets 408
    int stallTimeoutMs = 30000;    // a client that reads nothing for this long is dropped
    int pageThreads = 2;           // pages built at once
};

} // namespace mvpda::server
