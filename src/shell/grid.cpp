/*
 * Turns lists of SQL records into the text cells of a QTableWidget. fill clears the grid, sizes it
 * to one row per record, widens it when a record has more fields than there are columns, and
 * writes each cell through cellText. cellText formats numbers through Fixed, and in marked mode it
 * also special-cases two named columns. The public entry points differ only in that flag.
 */
#include "grid.h"

#include "core/fixed.h"

#include <QSqlField>
#include <QTableWidget>

namespace mvpda {

namespace {

// A cell counts as a number when either the column's declared type or the value's own type is an
// integer or a double type.
bool isNumber(const QVariant& value, const QSqlField& field) {
    const auto numeric = [](int type) {
        return type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::Double ||
               type == QMetaType::UInt || type == QMetaType::ULongLong;
    };
    return numeric(field.metaType().id()) || numeric(value.metaType().id());
}

QString cellText(const QVariant& value, const QSqlField& field, bool marked) {
    const QString name = field.name();
    if (isNumber(value, field)) {
        const Fixed number = Fixed::fromDouble(value.toDouble());
        // Only in marked mode, and only for a column named sale_wt (in any letter case), is
        // NumToStr2 used; every other number goes through NumToStr.
        return marked && name.compare(QLatin1String("sale_wt"), Qt::CaseInsensitive) == 0
                   ? NumToStr2(number)
                   : NumToStr(number);
    }
    const QString text = value.toString();
    // toString gives empty text for a null value too, so in marked mode a null item_nm also shows
    // "미등록".
    if (marked && text.isEmpty() &&
        name.compare(QLatin1String("item_nm"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("미등록");
    return text;
}

void fill(const QList<QSqlRecord>& records, QTableWidget* grid, bool marked) {
    // clearContents removes the items but keeps the column count and headers; setRowCount then
    // leaves exactly one row per record, or none for an empty list.
    grid->clearContents();
    grid->setRowCount(int(records.size()));
    for (int row = 0; row < records.size(); ++row) {
        const QSqlRecord& record = records.at(row);
        // Columns only grow. Surplus columns stay empty because their items were cleared above.
        if (grid->columnCount() < record.count())
            grid->setColumnCount(record.count());
        for (int column = 0; column < record.count(); ++column)
            grid->setItem(
                row, column,
                new QTableWidgetItem(cellText(record.value(column), record.field(column), marked)));
    }
    // With no records there is no cell to select.
    if (!records.isEmpty())
        grid->setCurrentCell(0, 0);
}

} // namespace

void QueryToGrid(const QList<QSqlRecord>& records, QTableWidget* grid) {
    fill(records, grid, false);
}

void QueryToGridMarked(const QList<QSqlRecord>& records, QTableWidget* grid) {
    fill(records, grid, true);
}

QString CellText(const QTableWidget* grid, int row, int column) {
    const QTableWidgetItem* item = grid->item(row, column);
    return item ? item->text() : QString();
}

void MoveGridTo(QTableWidget* grid, int row) {
    // The bounds check lets callers pass currentRow() plus or minus one freely. For example, row 0
    // minus 1 gives -1, which is ignored.
    if (row >= 0 && row < grid->rowCount())
        grid->setCurrentCell(row, 0);
}

} // namespace mvpda
