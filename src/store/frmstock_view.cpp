/*
 * Stock count list on the shared work-list form. The base owns searching, paging, deleting and
 * sending tt_st, and calls back for the query, the delete questions and the deletes. A query lists
 * the counts, narrowed by the typed code, into the grid, aligns each column and fits the widths to
 * the viewport. Deletes address the current row through the code in its last column.
 */
#include "frmstock_view.h"

#include "ui_frmstock_view.h"

#include "core/fixed.h"
#include "shell/grid.h"
#include "store/base/stockcount.h"
#include "terminal/terminal.h"

#include <QHeaderView>

#include <algorithm>
#include <iterator>

namespace mvpda {

namespace {

// Order of the grid columns as QueryToGrid fills them. Alignments and fitColumns index by these
// values, so a new column must be added to all three.
enum Column { NameColumn, StockColumn, CountedColumn, DifferenceColumn, CodeColumn };

// One alignment per Column value: name and code centered, the three quantities right-aligned.
const Qt::Alignment Alignments[] = {
    Qt::AlignCenter,
    Qt::AlignRight | Qt::AlignVCenter,
    Qt::AlignRight | Qt::AlignVCenter,
    Qt::AlignRight | Qt::AlignVCenter,
    Qt::AlignCenter,
};

const QString CRLF = QStringLiteral("\r\n");

} // namespace

TFrmStock_view::TFrmStock_view(Terminal& terminal, QWidget* parent)
    : TWorkListForm(terminal,
                    {.table = QStringLiteral("tt_st"),
                     .nothingToSend = QStringLiteral("재고 데이타 없음"),
                     .sending = QStringLiteral("재고 데이타 전송중..  "),
                     .result = FixedResult(QString(), QStringLiteral("재고데이타 전송실패.."))},
                    parent),
      ui(std::make_unique<Ui::TFrmStock_view>()) {
    ui->setupUi(this);
    SetUpList({ui->e_find_cd, ui->StringGrid1, ui->b_query, ui->b_cancel, ui->b_delete_all,
               ui->b_send_data, ui->b_close, ui->b_first, ui->b_prior, ui->b_next, ui->b_last});
    // Only the header font is changed; the cells keep the form's font.
    QHeaderView* header = ui->StringGrid1->horizontalHeader();
    QFont heading = header->font();
    heading.setPointSize(10);
    header->setFont(heading);
}

TFrmStock_view::~TFrmStock_view() = default;

void TFrmStock_view::FormShow() {
    ui->L_title->setText(shared().ScreenTitle);
    ui->L_Cnt->clear();
    // The grid is emptied and fitted before the query, so a failed query leaves an empty list with
    // sized columns.
    ui->StringGrid1->setRowCount(0);
    fitColumns();
    b_queryClick();
    ui->e_find_cd->setFocus();
}

void TFrmStock_view::b_queryClick() {
    QTableWidget* grid = ui->StringGrid1;
    grid->setRowCount(0);
    ShowCount();
    const QString code = ui->e_find_cd->text();
    ui->e_find_cd->clear(); // a narrowed list lasts until the next refresh
    // On a failed query the grid stays empty while the label still shows the number of counted
    // items.
    const std::optional<QList<QSqlRecord>> counts = ListStockCounts(database(), code);
    if (!counts)
        return;
    QueryToGrid(*counts, grid);
    // Alignment is set per cell after filling; any cell QueryToGrid left without an item is
    // skipped.
    for (int row = 0; row < grid->rowCount(); ++row)
        for (int column = 0; column < int(std::size(Alignments)); ++column)
            if (QTableWidgetItem* item = grid->item(row, column))
                item->setTextAlignment(Alignments[column]);
    fitColumns();
    ui->e_find_cd->setFocus();
}

// The numbers get the width they need, the name what is left of the list's width; the code
// follows, wholly readable after a sideways scroll.
void TFrmStock_view::fitColumns() {
    QTableWidget* grid = ui->StringGrid1;
    int numbers = 0;
    for (int column : {StockColumn, CountedColumn, DifferenceColumn}) {
        grid->resizeColumnToContents(column);
        numbers += grid->columnWidth(column);
    }
    // Example: a 300-pixel viewport with number columns 60, 60 and 70 wide leaves 110 for the
    // name. Below 64 the name keeps 64 and the list scrolls sideways.
    grid->setColumnWidth(NameColumn, std::max(64, grid->viewport()->width() - numbers));
    grid->resizeColumnToContents(CodeColumn);
}

void TFrmStock_view::ShowCount() {
    ui->L_Cnt->clear();
    if (const std::optional<qint64> items = CountedItems(database()))
        ui->L_Cnt->setText(QStringLiteral("재고조사 건수 : ") + NumToStr(Fixed::fromWhole(*items)));
}

QString TFrmStock_view::selectedCell(int column) const {
    // currentRow is -1 when no row is current; what that gives is left to CellText.
    return CellText(ui->StringGrid1, ui->StringGrid1->currentRow(), column);
}

// An item no longer in the master is named by its code.
QString TFrmStock_view::DeleteQuestion() const {
    const QString name = selectedCell(NameColumn);
    return QStringLiteral("선택된 데이타:") + CRLF + CRLF +
           (name.isEmpty() ? selectedCell(CodeColumn) : name) + CRLF + CRLF +
           QStringLiteral("삭제하시겠습니까?");
}

bool TFrmStock_view::DeleteSelected() {
    // The count is deleted by the code of the current row, not by the name, which may be empty.
    return DeleteStockCount(database(), selectedCell(CodeColumn));
}

QString TFrmStock_view::DeleteAllQuestion() const {
    return QStringLiteral("실사재고한 내역을 삭제하시겠습니까?");
}

bool TFrmStock_view::DeleteAll() {
    return DeleteAllStockCounts(database());
}

} // namespace mvpda
