#pragma once

#include <QString>
#include <QStringList>

namespace mvpda::server {

// A master the terminal downloads: its request, the three frames of the answer and the rows.
struct MasterDownload {
    QString name; // for the log
    QString request;
    QString start;
    QString row;
    QString end;
    bool countInStart; // the start frame carries the row count; otherwise its own code
    QString table;
    QStringList fields; // of a row frame, in frame order
};

// Null when the code asks for no master.
const MasterDownload* FindMasterDownload(const QString& request);

} // namespace mvpda::server
