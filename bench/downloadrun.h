#pragma once

#include <QString>
#include <QtGlobal>

namespace mvpda {
class Database;
}

namespace mvpda::bench {

struct DownloadRun {
    QString error; // empty when the item master was stored
    double ms = 0; // from the request to the stored master
    int progressUpdates = 0;
};

// Connects a link to the server on 127.0.0.1:`port`, requests the item master and handles events
// until the terminal has stored it in `db`, as the download screen does.
DownloadRun RunItemDownload(Database& db, quint16 port);

} // namespace mvpda::bench
