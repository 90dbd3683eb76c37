#pragma once

#include <QList>
#include <QSqlRecord>
#include <QString>

#include <optional>

namespace mvpda {

class Database;

// A master searched by a piece of its code or of its name. The matches are listed with the code
// and `listedName` (the name, or a part of it), in the order of `listedName`; an empty text
// matches every row. The text reaches SQL only as a bound "%text%".
struct MasterSearch {
    QString table;
    QString code;
    QString name;
    QString listedName;

    // No value when the query failed.
    std::optional<QList<QSqlRecord>> find(Database& db, const QString& text) const;
    // 0 when the rows cannot be counted.
    qint64 count(Database& db, const QString& text) const;
};

} // namespace mvpda
