#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace mvpda::bench {

struct ServerItem {
    QString code;
    QString name;
};

// What the PC server's database offers to scan: `count` items spread over its whole item
// master, and the production slips it knows (with at least one box). `error` is set when the
// file cannot be read.
struct ServerScans {
    QList<ServerItem> items;
    QStringList slips;
    QString error;
};
ServerScans ReadServerScans(const QString& serverDbFile, int count);

} // namespace mvpda::bench
