#pragma once

#include "link/base/catalogue.h"
#include "tables.h"

#include <optional>

namespace mvpda::server {

enum class UploadPart { Start, Row, End };

struct UploadFrame {
    const catalogue::Upload* kind;
    UploadPart part;
};

std::optional<UploadFrame> FindUploadFrame(const QString& code);

// The terminal a stored row came from: its number where the rows carry one, else its address.
// Rows of different terminals never replace each other.
inline const QString TerminalKeyColumn = QStringLiteral("terminal");

// The store whose server received a stored row. Rows of different stores never replace each
// other either.
inline const QString StoreKeyColumn = QStringLiteral("store");

// The place of a stored row in the order the office reads the rows of its kind: a number that
// grows with every row stored or changed, in the order the uploads were committed (see
// NumberNewUploadRows()). NULL only inside the transaction that stores the row.
inline const QString UploadSeqColumn = QStringLiteral("upload_seq");

// When the office said it took the row (NULL: not yet). A row that a terminal sends again with
// other values is new to the office again.
inline const QString OfficeTakenColumn = QStringLiteral("office_taken_at");

// Where the server keeps the rows of an upload kind: "up_" and the terminal's table, with the
// terminal first, then the row's fields, the time of arrival, the store, its place in the
// office's order and when the office took it; keyed by the store, the terminal and the row's key,
// with an index on the time of arrival for the newest rows.
TableSpec UploadTable(const catalogue::Upload& kind);
QList<TableSpec> UploadTables();

} // namespace mvpda::server
