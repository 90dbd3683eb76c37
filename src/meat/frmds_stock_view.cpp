/*
 * Runs the carcass count list: it fills a two-column grid of date and label from
 * ListCarcassLabels, narrowed by the search field's text, and shows the count of all rows from
 * CarcassLabelCount beside it. FormShow resets the labels and the grid, then runs the query. The
 * overrides give the work-list base its query, its delete questions and its delete actions.
 * deleteAllRows is the screen's own button path and asks and deletes through the same two
 * overrides. Every delete path ends with a new query, so the grid and the count follow the
 * database. Column widths are fitted before and after each fill.
 */
#include "frmds_stock_view.h"

#include "ui_frmds_stock_view.h"

#include "core/fixed.h"
#include "meat/base/carcassstock.h"
#include "meat/frmds_stock.h"
#include "shell/dialogs.h"
#include "shell/grid.h"
#include "terminal/terminal.h"

#include <QEvent>
#include <QHeaderView>

#include <algorithm>

namespace mvpda {

namespace {

// Grid column indices: 0 is the date and 1 is the label. Both the width fitting and the delete key
// read cells through these.
enum Column { DateColumn, LabelColumn };

} // namespace

TFrmDs_Stock_view::TFrmDs_Stock_view(Terminal& terminal, QWidget* parent)
    : TWorkListForm(terminal, TFrmDs_Stock::Sending(), parent),
      ui(std::make_unique<Ui::TFrmDs_Stock_view>()) {
    ui->setupUi(this);
    // The base gets the search field, the grid and the buttons; the fifth slot has no widget on
    // this screen.
    SetUpList({ui->e_find_cd, ui->StringGrid1, ui->b_query, ui->b_cancel, nullptr, ui->b_send_data,
               ui->b_close});
    // The delete-all button is wired here to the screen's own handler rather than through the list
    // set-up.
    connect(ui->b_delete_all, &QToolButton::clicked, this, &TFrmDs_Stock_view::deleteAllRows);
    QHeaderView* header = ui->StringGrid1->horizontalHeader();
    QFont heading = header->font();
    heading.setPointSize(9);
    heading.setBold(true);
    header->setFont(heading);
}

TFrmDs_Stock_view::~TFrmDs_Stock_view() = default;

void TFrmDs_Stock_view::FormShow() {
    // An empty ScreenTitle keeps the title from the form file; openers set ScreenTitle before they
    // open a screen.
    if (!shared().ScreenTitle.isEmpty())
        ui->L_title->setText(shared().ScreenTitle);
    for (QLabel* label : {ui->L_Cnt, ui->L_selected}) {
        label->setStyleSheet(QStringLiteral("background-color: white;"));
        label->clear();
    }
    // The grid is emptied here and again in b_queryClick, so no old row is shown while the query
    // runs.
    ui->StringGrid1->setRowCount(0);
    b_queryClick();
}

// Back in the search field (after a question, a message or a tap), its text is selected once the
// tap has placed the caret, so that the next scan replaces it.
bool TFrmDs_Stock_view::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui->e_find_cd && event->type() == QEvent::FocusIn)
        QMetaObject::invokeMethod(ui->e_find_cd, &QLineEdit::selectAll, Qt::QueuedConnection);
    // The event goes on to the base filter, so the base's own handling of the field still runs.
    return TWorkListForm::eventFilter(watched, event);
}

void TFrmDs_Stock_view::b_queryClick() {
    QTableWidget* grid = ui->StringGrid1;
    // The grid is emptied and the count refreshed before the read. A failed read therefore leaves
    // an empty list under a current count.
    grid->setRowCount(0);
    // On the empty grid this sizes the date column from its header alone.
    fitColumns();
    ShowCount();
    const std::optional<QList<QSqlRecord>> rows =
        ListCarcassLabels(database(), ui->e_find_cd->text());
    // Only a failed read is nullopt; an empty result is valid and just leaves the grid empty.
    if (!rows) {
        ShowMsg(QStringLiteral("재고조사 내역을 읽을 수 없습니다."), false);
        return;
    }
    QueryToGrid(*rows, grid);
    // Only the date column is centred, and rows without a date item are skipped.
    for (int row = 0; row < grid->rowCount(); ++row)
        if (QTableWidgetItem* item = grid->item(row, DateColumn))
            item->setTextAlignment(Qt::AlignCenter);
    // Fitting again after the fill lets the date column grow to the widest date.
    fitColumns();
    ui->e_find_cd->setFocus();
    ui->e_find_cd->selectAll();
}

// The date gets the width it needs, the label what is left of the list's width.
void TFrmDs_Stock_view::fitColumns() {
    QTableWidget* grid = ui->StringGrid1;
    grid->resizeColumnToContents(DateColumn);
    // For example, with a viewport of 300, date content of 80 and a header hint of 90, the date
    // column gets 90. Label content of 150 then gets max(150, 210) = 210. Label content of 250
    // keeps 250, and the grid scrolls sideways.
    const int date = std::max(grid->columnWidth(DateColumn),
                              grid->horizontalHeader()->sectionSizeHint(DateColumn));
    grid->setColumnWidth(DateColumn, date);
    grid->resizeColumnToContents(LabelColumn);
    grid->setColumnWidth(
        LabelColumn, std::max(grid->columnWidth(LabelColumn), grid->viewport()->width() - date));
}

void TFrmDs_Stock_view::ShowCount() {
    ui->L_Cnt->clear();
    // The count covers every row, not only those the search shows. A failed count leaves the label
    // empty.
    if (const std::optional<qint64> count = CarcassLabelCount(database()))
        ui->L_Cnt->setText(QStringLiteral("건수:") + NumToStr(Fixed::fromWhole(*count)));
}

QString TFrmDs_Stock_view::selectedCell(int column) const {
    return CellText(ui->StringGrid1, ui->StringGrid1->currentRow(), column);
}

// A single row goes at once.
QString TFrmDs_Stock_view::DeleteQuestion() const {
    return {};
}

bool TFrmDs_Stock_view::DeleteSelected() {
    // A row is keyed by its date and label together, so the same label counted on two dates loses
    // only the selected row.
    return DeleteCarcassLabel(database(), {selectedCell(DateColumn), selectedCell(LabelColumn)});
}

QString TFrmDs_Stock_view::DeleteAllQuestion() const {
    return QStringLiteral("재고조사한 전체를 삭제하시겠습니까?");
}

bool TFrmDs_Stock_view::DeleteAll() {
    return DeleteAllCarcassLabels(database());
}

void TFrmDs_Stock_view::deleteAllRows() {
    // With question set, ShowMsg returns whether the user confirmed; declining changes nothing.
    if (!ShowMsg(DeleteAllQuestion(), true))
        return;
    // On failure the search text and the list stay as they were.
    if (!DeleteAll()) {
        ShowMsg(QStringLiteral("저장할 수 없습니다."), false);
        return;
    }
    // The search is cleared before the new query, so the field no longer narrows the now-refreshed
    // list.
    ui->e_find_cd->clear();
    b_queryClick();
}

} // namespace mvpda
