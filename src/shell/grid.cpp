#include "grid.h"

#include "core/fixed.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableWidget>

namespace mvpda {

namespace {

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
        return marked && name.compare(QLatin1String("sale_wt"), Qt::CaseInsensitive) == 0
                   ? NumToStr2(number)
                   : NumToStr(number);
    }
    const QString text = value.toString();
    if (marked && text.isEmpty() &&
        name.compare(QLatin1String("item_nm"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("미등록");
    return text;
}

bool fill(QSqlQuery& query, QTableWidget* grid, bool marked) {
    grid->clearContents();
    grid->setRowCount(0);
    if (!query.isActive())
        return false;
    int row = 0;
    while (query.next()) {
        const QSqlRecord record = query.record();
        grid->setRowCount(row + 1);
        if (grid->columnCount() < record.count())
            grid->setColumnCount(record.count());
        for (int column = 0; column < record.count(); ++column)
            grid->setItem(
                row, column,
                new QTableWidgetItem(cellText(record.value(column), record.field(column), marked)));
        ++row;
    }
    const bool ok = !query.lastError().isValid();
    query.finish();
    if (row > 0)
        grid->setCurrentCell(0, 0);
    return ok;
}

} // namespace

bool QueryToGrid(QSqlQuery& query, QTableWidget* grid) {
    return fill(query, grid, false);
}

bool QueryToGridMarked(QSqlQuery& query, QTableWidget* grid) {
    return fill(query, grid, true);
}

QString CellText(const QTableWidget* grid, int row, int column) {
    const QTableWidgetItem* item = grid->item(row, column);
    return item ? item->text() : QString();
}

void MoveGridTo(QTableWidget* grid, int row) {
    if (row >= 0 && row < grid->rowCount())
        grid->setCurrentCell(row, 0);
}

} // namespace mvpda
