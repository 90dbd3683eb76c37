#pragma once

#include "link/base/catalogue.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace mvpda {
class Database;
}

namespace mvpda::server {

// Which stored rows of an upload kind the office asks for: those after `after` in the order they
// were stored (UploadSeqColumn), at most `limit`, of one store or all, and by default only those
// it has not taken yet.
struct UploadRowsQuery {
    qint64 after = 0;
    int limit = 100;
    std::optional<QString> store;
    bool withTaken = false;
};

struct UploadRows {
    // The columns of each row: the terminal, the row's fields, the time of arrival, the store,
    // its number in the order (UploadSeqColumn) and when the office took it.
    QStringList columns;
    QList<QVariantList> rows;
    // The number of the last row given, or the query's `after` when none was; the next page
    // starts after it.
    qint64 cursor = 0;
    bool more = false; // rows follow that `limit` left out
};

// No value when the table cannot be read.
std::optional<UploadRows> ReadUploadRows(Database& db, const catalogue::Upload& kind,
                                         const UploadRowsQuery& query);

// The highest number the kind's rows were given; 0 before the first.
std::optional<qint64> LastUploadNumber(Database& db, const catalogue::Upload& kind);

// Marks the rows numbered up to `through` (of one store, or all) that the office had not taken
// as taken at `at`; the number of rows marked, no value when it failed.
std::optional<qint64> MarkUploadsTaken(Database& db, const catalogue::Upload& kind, qint64 through,
                                       const std::optional<QString>& store, const QDateTime& at);

struct UntakenCount {
    QString table; // the terminal's table of the kind ("tt_buy")
    qint64 rows = 0;
};

// For each upload kind, its rows the office has not taken yet (of one store, or all).
std::optional<QList<UntakenCount>> CountUntakenUploads(Database& db,
                                                       const std::optional<QString>& store);

} // namespace mvpda::server
