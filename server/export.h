#pragma once

#include <QString>

namespace mvpda {
class Database;
}

namespace mvpda::server {

// Writes every received upload kind as one CSV file (UTF-8, header row) into `folder`, named by
// the kind's table ("up_tt_buy.csv"). False, with the reason in `error`, when a table cannot be
// read or a file cannot be written.
bool ExportUploads(Database& db, const QString& folder, QString& error);

// One CSV field: quoted when it holds a comma, a quote or a line break.
QString CsvField(const QString& text);

} // namespace mvpda::server
