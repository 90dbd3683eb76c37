/*
 * Lists every shipment row of the current customer in a six-column grid, with a label below it
 * showing the selected row's slip. Each query empties the grid, refills it, aligns the cells,
 * refits the columns and refreshes the slip and count labels. A change of customer, a single
 * deletion and a full deletion each end by running the query again. Customer changes go through
 * the lookup or the per-customer counts, both of which report a choice through DialogConfirmed and
 * the stored cust_cd and cust_nm.
 */
#include "frmds_sale_tt.h"

#include "ui_frmds_sale_tt.h"

#include "core/fixed.h"
#include "meat/base/customers.h"
#include "meat/base/shipments.h"
#include "meat/frmds_count.h"
#include "meat/frmfindcust.h"
#include "shell/dialogs.h"
#include "shell/grid.h"
#include "shell/screens.h"
#include "terminal/terminal.h"

#include <QHeaderView>
#include <QKeyEvent>

#include <algorithm>
#include <iterator>

namespace mvpda {

namespace {

const QString CannotSave = QStringLiteral("저장할 수 없습니다.");

// These are the positions of the grid's columns; Alignments is indexed by them, so both must stay
// in the same order.
enum Column { DateColumn, KindColumn, SubKindColumn, PartColumn, WeightColumn, SlipColumn };

const Qt::Alignment Alignments[] = {
    Qt::AlignCenter,
    Qt::AlignCenter,
    Qt::AlignCenter,
    Qt::AlignCenter,
    Qt::AlignRight | Qt::AlignVCenter,
    Qt::AlignLeft | Qt::AlignVCenter,
};

// Sets each cell's alignment from its column. Positions with no item are skipped, and columns past
// the six listed are left alone.
void alignCells(QTableWidget* grid) {
    for (int row = 0; row < grid->rowCount(); ++row)
        for (int column = 0; column < int(std::size(Alignments)); ++column)
            if (QTableWidgetItem* item = grid->item(row, column))
                item->setTextAlignment(Alignments[column]);
}

// The width a column needs for its heading and its longest cell on one line.
int neededWidth(QTableWidget* grid, int column) {
    // sizeHintForColumn is protected in QTableView but public in the base QAbstractItemView, so
    // the call goes through the base and still reaches the table's own version.
    return std::max(static_cast<QAbstractItemView*>(grid)->sizeHintForColumn(column),
                    grid->horizontalHeader()->sectionSizeHint(column));
}

// The narrowest a wrapping column may be: its heading, and its longest word on one line.
int narrowestWidth(QTableWidget* grid, int column) {
    constexpr int Padding = 7; // the cell's text margins and its grid line
    int widest = 0;
    // Cells are split at spaces, the points where a name can wrap; the widest single word in
    // pixels, plus padding, sets the floor.
    for (int row = 0; row < grid->rowCount(); ++row)
        for (const QString& word : CellText(grid, row, column).split(u' ', Qt::SkipEmptyParts))
            widest = std::max(widest, grid->fontMetrics().horizontalAdvance(word));
    return std::max(grid->horizontalHeader()->sectionSizeHint(column), widest + Padding);
}

// Date and weight get the width they need; kind, sub-kind and part share what is left of the
// list's width, none narrower than its heading or its longest word, and a longer name wraps
// onto more lines of its row. So every line reads without scrolling sideways; the slip, wider
// than the screen, follows and is shown whole below the list for the selected line.
void fitColumns(QTableWidget* grid) {
    const int date = neededWidth(grid, DateColumn);
    const int weight = neededWidth(grid, WeightColumn);
    // room can go negative on a narrow list. In that case surplus is zero and every name column
    // keeps its minimum.
    const int room = grid->viewport()->width() - date - weight;
    const int names[] = {KindColumn, SubKindColumn, PartColumn};
    int minimum[3];
    int wants[3]; // beyond the minimum, to stand on one line
    for (int i = 0; i < 3; ++i) {
        minimum[i] = narrowestWidth(grid, names[i]);
        wants[i] = std::max(0, neededWidth(grid, names[i]) - minimum[i]);
    }
    const int surplus = std::max(0, room - minimum[0] - minimum[1] - minimum[2]);
    // The floor of 1 avoids dividing by zero when every name already fits on one line at its
    // minimum; each share is then zero.
    const int wanted = std::max(1, wants[0] + wants[1] + wants[2]);
    int left = room;
    // For example, a viewport of 400 with date 80 and weight 60 leaves a room of 260. Minimums of
    // 50, 50 and 60 leave a surplus of 100, and wants of 40, 60 and 30 make wanted 130. Kind gets
    // 50 + min(40, 30) = 80, sub-kind gets 50 + min(60, 46) = 96, and the part takes the remaining
    // 84.
    for (int i = 0; i < 3; ++i) {
        // The part takes what is left, so the names fill the width exactly.
        const int width = i == 2 ? std::max(minimum[i], left)
                                 : minimum[i] + std::min(wants[i], surplus * wants[i] / wanted);
        grid->setColumnWidth(names[i], width);
        left -= width;
    }
    grid->setColumnWidth(DateColumn, date);
    grid->setColumnWidth(WeightColumn, weight);
    grid->setColumnWidth(SlipColumn, neededWidth(grid, SlipColumn));
    // Rows grow to the wrapped height of their longest name, and only after the widths are final.
    grid->resizeRowsToContents();
}

} // namespace

TFrmDs_sale_tt::TFrmDs_sale_tt(Terminal& terminal, QWidget* parent)
    : TForm(terminal, parent), ui(std::make_unique<Ui::TFrmDs_sale_tt>()) {
    ui->setupUi(this);
    // The query button stays hidden, though it is still connected below; FormShow and every change
    // run the query instead.
    ui->b_query->hide();
    CloseOnEscape();
    QTableWidget* grid = ui->StringGrid1;
    QFont heading = grid->horizontalHeader()->font();
    // The smaller heading font also narrows the heading size hints that the column fitting uses as
    // a floor.
    heading.setPointSize(9);
    grid->horizontalHeader()->setFont(heading);
    const std::pair<QToolButton*, void (TFrmDs_sale_tt::*)()> handlers[] = {
        {ui->b_query, &TFrmDs_sale_tt::b_queryClick},
        {ui->b_cust_nm, &TFrmDs_sale_tt::b_cust_nmClick},
        {ui->b_find_cd2, &TFrmDs_sale_tt::b_find_cd2Click},
        {ui->b_cancel, &TFrmDs_sale_tt::b_cancelClick},
        {ui->b_delete_all, &TFrmDs_sale_tt::b_delete_allClick},
        {ui->b_send_data, &TFrmDs_sale_tt::b_send_dataClick},
        {ui->b_close, &TFrmDs_sale_tt::b_closeClick},
    };
    for (const auto& [button, handler] : handlers)
        connect(button, &QToolButton::clicked, this, handler);
    connect(grid, &QTableWidget::currentCellChanged, this, &TFrmDs_sale_tt::showSelectedSlip);
}

TFrmDs_sale_tt::~TFrmDs_sale_tt() = default;

void TFrmDs_sale_tt::FormShow() {
    ui->L_title->setText(shared().ScreenTitle);
    ui->L_cnt->clear();
    ui->L_cnt->setStyleSheet(QStringLiteral("background-color: white;"));
    // The grid is emptied and fitted even when no customer is chosen, so a list from an earlier
    // showing never lingers.
    ui->StringGrid1->setRowCount(0);
    fitColumns(ui->StringGrid1);
    showSelectedSlip();
    if (settings().cust_cd.isEmpty()) {
        ui->b_cust_nm->setText(QStringLiteral("회원 미선택"));
        return;
    }
    ui->b_cust_nm->setText(settings().cust_nm);
    b_queryClick();
}

void TFrmDs_sale_tt::b_queryClick() {
    QTableWidget* grid = ui->StringGrid1;
    // Emptying the grid first means a failed query leaves an empty list and slip label rather than
    // stale rows, and the counts are not refreshed.
    grid->setRowCount(0);
    showSelectedSlip();
    const auto shipments = ListShipments(database(), settings().cust_cd);
    if (!shipments)
        return;
    QueryToGridMarked(*shipments, grid);
    // Alignment and widths come after the fill because both depend on the cells now in the grid.
    alignCells(grid);
    fitColumns(grid);
    showSelectedSlip();
    ShowCount();
}

void TFrmDs_sale_tt::showSelectedSlip() {
    const QTableWidget* grid = ui->StringGrid1;
    const int row = grid->currentRow();
    ui->L_prod_no->setText(row < 0 ? QString()
                                   : QStringLiteral("전표 : ") + CellText(grid, row, SlipColumn));
}

void TFrmDs_sale_tt::ShowCount() {
    // The label stays empty if either count query fails, and in that case the total-count button
    // keeps its earlier text.
    ui->L_cnt->clear();
    const std::optional<ShipmentTotals> totals =
        CustomerShipmentTotals(database(), settings().cust_cd);
    if (!totals)
        return;
    const std::optional<qint64> total = ShipmentCount(database());
    if (!total)
        return;
    ui->L_cnt->setText(QStringLiteral("건수:") + NumToStr(Fixed::fromWhole(totals->count)) +
                       QStringLiteral("   중량:") + NumToStr2(totals->weight));
    ui->b_find_cd2->setText(QStringLiteral("전체 건수 (") + NumToStr(Fixed::fromWhole(*total)) +
                            QStringLiteral("건)"));
}

void TFrmDs_sale_tt::b_cust_nmClick() {
    shared().ScreenTitle = QStringLiteral("판매조회 > 회원 선택");
    // DialogConfirmed is cleared first, so leaving the lookup without a choice changes nothing
    // here.
    shared().DialogConfirmed = false;
    OpenForm<TFrmFindCust>(terminal(), QStringLiteral("FrmFindCust"),
                           [](TFrmFindCust& lookup) { lookup.SetChoosing(true); });
    if (!shared().DialogConfirmed)
        return;
    ui->b_cust_nm->setText(settings().cust_nm);
    b_queryClick();
}

void TFrmDs_sale_tt::b_find_cd2Click() {
    shared().DialogConfirmed = false;
    OpenForm<TFrmDs_count>(terminal(), QStringLiteral("FrmDs_count"), [this](TFrmDs_count& counts) {
        // Counts come from co_sale; a failed count query shows an empty list instead of stopping
        // the dialog from opening.
        counts.LoadCounts(CountsPerCustomer(database(), QStringLiteral("co_sale"))
                              .value_or(QList<CustomerCount>()));
    });
    if (!shared().DialogConfirmed)
        return;
    ui->b_cust_nm->setText(settings().cust_nm);
    b_queryClick();
}

void TFrmDs_sale_tt::b_cancelClick() {
    const QTableWidget* grid = ui->StringGrid1;
    const int row = grid->currentRow();
    if (row < 0)
        return;
    // A row is named by its date and slip cells together with the current customer. After a
    // failure the list is not reloaded.
    if (!DeleteShipment(database(), {CellText(grid, row, DateColumn), settings().cust_cd,
                                     CellText(grid, row, SlipColumn)})) {
        ShowMsg(CannotSave, false);
        return;
    }
    b_queryClick();
}

void TFrmDs_sale_tt::b_delete_allClick() {
    if (!ShowMsg(QStringLiteral("판매데이타 전체를 삭제하시겠습니까?\r\n\r\n모든 판매데이타가 "
                                "삭제됩니다."),
                 true))
        return;
    if (!DeleteAllShipments(database())) {
        ShowMsg(CannotSave, false);
        return;
    }
    b_queryClick();
}

void TFrmDs_sale_tt::b_send_dataClick() {
    // The production-slip screen owns the upload of co_sale with its acknowledgement wait.
    if (QDialog* sale = FindOpenForm(QStringLiteral("FrmSale")))
        QMetaObject::invokeMethod(sale, "b_DataSendClick");
}

void TFrmDs_sale_tt::b_closeClick() {
    shared().DialogConfirmed = false;
    reject();
}

} // namespace mvpda
