#pragma once

#include <QList>
#include <QSqlRecord>
#include <QString>

class QTableWidget;

namespace mvpda {

// Writes the records into the grid from its first data row, one cell per field: numbers with
// thousands separators and no decimals, other fields as text. The grid's heading stands for the
// title row. Selects the first record.
void QueryToGrid(const QList<QSqlRecord>& records, QTableWidget* grid);
// As QueryToGrid, with the weight `sale_wt` in two decimals and an empty `item_nm` as "미등록".
void QueryToGridMarked(const QList<QSqlRecord>& records, QTableWidget* grid);
// The text of a cell; empty for a cell that holds nothing.
QString CellText(const QTableWidget* grid, int row, int column);
// Makes the row current; a row outside the grid changes nothing.
void MoveGridTo(QTableWidget* grid, int row);

} // namespace mvpda
