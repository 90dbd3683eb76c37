/*
 * FillCardGrid stores each card's code and name in item roles beside its joined lines. CurrentCard
 * reads them back from the current item, so the shown lines are never parsed.
 */
#include "cardgrid.h"

#include "linesdelegate.h"

#include <QTableWidget>

#include <algorithm>

namespace mvpda {

namespace {

// Both FillCardGrid and CurrentCard use these roles, so they must change together.
constexpr int CodeRole = Qt::UserRole;
constexpr int NameRole = Qt::UserRole + 1;

} // namespace

void SetUpCardGrid(QTableWidget* grid) {
    grid->setItemDelegate(new LinesDelegate(grid));
}

void FillCardGrid(QTableWidget* grid, const QList<GridCard>& cards) {
    grid->setRowCount(int(cards.size()));
    for (int row = 0; row < cards.size(); ++row) {
        const GridCard& card = cards.at(row);
        auto* item = new QTableWidgetItem(card.lines.join(u'\n'));
        item->setData(CodeRole, card.code);
        item->setData(NameRole, card.name);
        grid->setItem(row, 0, item);
    }
    grid->resizeRowsToContents();
    grid->resizeColumnToContents(0);
    // For example, with a viewport of 300 and content of 420, the column is 420; with content of
    // 200, it fills 300.
    grid->setColumnWidth(0, std::max(grid->viewport()->width(), grid->columnWidth(0)));
    if (grid->rowCount() > 0)
        grid->setCurrentCell(0, 0);
}

std::optional<GridCard> CurrentCard(const QTableWidget* grid) {
    const QTableWidgetItem* item = grid->currentItem();
    if (!item)
        return std::nullopt;
    return GridCard{
        item->data(CodeRole).toString().trimmed(), item->data(NameRole).toString().trimmed(), {}};
}

} // namespace mvpda
