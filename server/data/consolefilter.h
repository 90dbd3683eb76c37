#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

namespace mvpda {
class Database;
}

namespace mvpda::server {

// Which rows the office console's tables show: those of the days `from` to `to` (both
// included), of one terminal or all, of one store or all, and which page of them.
struct ConsoleFilter {
    QDate from = QDate::currentDate();
    QDate to = QDate::currentDate();
    QString terminal;             // empty: every terminal
    std::optional<QString> store; // no value: every store
    QString vendor;               // the purchases' vendor code; empty: every vendor
    int page = 1;                 // 1-based
    int pageSize = 100;
};

// The condition (starting with "where") on the rows of an upload table, called `alias` in the
// statement, that the filter keeps; the values it binds are added to `values`. The days are
// those of `dateColumn`, which holds "yyyy-MM-dd" dates, or of the time the rows were received
// when it is empty.
QString ConsoleCondition(const ConsoleFilter& filter, const QString& alias,
                         const QString& dateColumn, QVariantList& values);

// A vendor of the vendor master, as the purchases' filter offers it.
struct ConsoleVendor {
    QString code;
    QString name;
};

// The stores whose uploads the database holds, in order; no value when it cannot be read.
std::optional<QStringList> ConsoleStores(Database& db);
// The vendors of the vendor master by name, at most `limit`; no value when it cannot be read.
std::optional<QList<ConsoleVendor>> ConsoleVendors(Database& db, int limit);

} // namespace mvpda::server
