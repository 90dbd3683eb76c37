#pragma once

#include "consoleview.h"
#include "server/data/consolequeries.h"

#include <QString>
#include <QVariant>

namespace mvpda::server {

// A value from the terminals or the masters as a page shows it: cut when long, escaped.
QString ShownText(const QString& text);

// A stored value of a console table's column as its cell shows it, escaped: amounts and prices
// as the terminal shows them (NumToStr: whole, grouped), other numbers as stored, the new-item
// flag as "신규".
QString ConsoleCell(const QString& column, const QVariant& value);
// Whether the column holds numbers (right-aligned).
bool IsNumberColumn(const QString& column);

// Where a console table is served as CSV and as an Excel workbook: "/purchases.csv".
QString ConsoleCsvPath(const QString& name);
QString ConsoleXlsxPath(const QString& name);

// A section of a page with one table: its heading, the links that download it whole with the
// view's filter, the rows of the view's page in a box that scrolls sideways on a phone, the
// pager, and `footer` (cells of a <tfoot> row, escaped) when given. `empty` stands in for no
// rows.
QString ConsoleTableSection(const ConsoleView& view, const QString& path,
                            const ExportSelection& table, const std::optional<ConsoleRows>& rows,
                            const QString& empty, const QString& footer = {});

// The text of a table that cannot be read.
QString UnreadableText();

} // namespace mvpda::server
