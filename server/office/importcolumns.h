#pragma once

#include "server/data/tables.h"

#include <QList>
#include <QString>

#include <optional>

namespace mvpda::server {

// A column of a master as an office's file fills it.
struct ImportColumn {
    enum class Kind { Text, Number, Date, Time };

    QString name;
    QString caption; // the Korean heading; empty for none
    Kind kind = Kind::Text;
    int maxLength = 0; // characters the terminal's table holds; 0: no limit
    bool required = false;
};

// The masters an office may import: every table the server hands out to the terminals, as the
// catalogue describes it.
QList<TableSpec> ImportableTables();
// No value for a table that is not importable.
std::optional<TableSpec> ImportableTable(const QString& name);
QList<ImportColumn> ImportColumns(const TableSpec& table);

// A file's value for `column` as the column stores it: text trimmed; numbers without grouping
// commas; dates as yyyy-MM-dd (also read from yyyy/MM/dd, yyyy.MM.dd and yyyyMMdd); times as
// HH:mm:ss (also from HH:mm and HHmmss); a null string (NULL) for an empty number. No value, and
// why in `reason` (Korean, for the office), when the column cannot hold it.
std::optional<QString> StoredValue(const ImportColumn& column, const QString& text,
                                   QString& reason);

} // namespace mvpda::server
