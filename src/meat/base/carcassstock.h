#pragma once

#include <QList>
#include <QSqlRecord>
#include <QString>

#include <optional>

namespace mvpda {

class Database;

// The key of a carcass count row: a production label once per count date.
struct CarcassLabelKey {
    QString stDt;
    QString prodNo;
};

// No value when the query failed.
std::optional<bool> CarcassLabelCounted(Database& db, const CarcassLabelKey& key);
// The label counted now ("hh:mm:ss") in the warehouse location `changko`.
bool RecordCarcassLabel(Database& db, const CarcassLabelKey& key, const QString& changko,
                        const QString& stTm);
bool DeleteCarcassLabel(Database& db, const CarcassLabelKey& key);
bool DeleteAllCarcassLabels(Database& db);
// Every row of every date; no value when the query failed.
std::optional<qint64> CarcassLabelCount(Database& db);
// The rows as the list shows them (st_dt, prod_no), by date and label; only the rows of that
// label when `prodNo` is not empty. No value when the query failed.
std::optional<QList<QSqlRecord>> ListCarcassLabels(Database& db, const QString& prodNo);

} // namespace mvpda
