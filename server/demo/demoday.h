#pragma once

#include <QDate>
#include <QList>
#include <QStringList>
#include <QTime>

namespace mvpda::server {

// One upload of the demo's working day, as a terminal would have sent it: the upload kind's
// table, the terminal, when it arrived, and its rows, each with the kind's row fields in order.
struct DemoUpload {
    QString table;
    QString terminal;
    QTime at;
    QList<QStringList> rows;
};

// A day of work of three terminals up to the hour of `now`: purchases from several vendors (a
// return and a new item among them), stock counts with differences (two terminals disagreeing on
// one item), print requests, a proposed promotion, slip shipments and carcass stock, so that the
// office console has something to show on a fresh demo database.
QList<DemoUpload> DemoDay(const QDateTime& now);

} // namespace mvpda::server
