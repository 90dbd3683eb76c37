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

#include <iterator>

namespace mvpda {

namespace {

enum Column { DateColumn, KindColumn, SubKindColumn, PartColumn, WeightColumn, SlipColumn };

struct ColumnLook {
    int width;
    Qt::Alignment alignment;
};

// Date, names, weight and headings fit whole in the grid's font; prod_no is reached by scrolling
// sideways.
const ColumnLook Columns[] = {
    {70, Qt::AlignCenter},
    {32, Qt::AlignCenter},
    {34, Qt::AlignCenter},
    {40, Qt::AlignCenter},
    {42, Qt::AlignRight | Qt::AlignVCenter},
    {160, Qt::AlignLeft | Qt::AlignVCenter},
};

void alignCells(QTableWidget* grid) {
    for (int row = 0; row < grid->rowCount(); ++row)
        for (int column = 0; column < int(std::size(Columns)); ++column)
            if (QTableWidgetItem* item = grid->item(row, column))
                item->setTextAlignment(Columns[column].alignment);
}

} // namespace

TFrmDs_sale_tt::TFrmDs_sale_tt(Terminal& terminal, QWidget* parent)
    : TForm(terminal, parent), ui(std::make_unique<Ui::TFrmDs_sale_tt>()) {
    ui->setupUi(this);
    ui->b_query->hide();
    CloseOnEscape();
    QTableWidget* grid = ui->StringGrid1;
    for (int column = 0; column < int(std::size(Columns)); ++column)
        grid->setColumnWidth(column, Columns[column].width);
    QFont heading = grid->horizontalHeader()->font();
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
}

TFrmDs_sale_tt::~TFrmDs_sale_tt() = default;

void TFrmDs_sale_tt::FormShow() {
    ui->L_title->setText(shared().ScreenTitle);
    ui->L_cnt->clear();
    ui->L_cnt->setStyleSheet(QStringLiteral("background-color: white;"));
    ui->StringGrid1->setRowCount(0);
    if (settings().cust_cd.isEmpty()) {
        ui->b_cust_nm->setText(QStringLiteral("회원 미선택"));
        return;
    }
    ui->b_cust_nm->setText(settings().cust_nm);
    b_queryClick();
}

void TFrmDs_sale_tt::b_queryClick() {
    QTableWidget* grid = ui->StringGrid1;
    grid->setRowCount(0);
    const auto shipments = ListShipments(database(), settings().cust_cd);
    if (!shipments)
        return;
    QueryToGridMarked(*shipments, grid);
    alignCells(grid);
    ShowCount();
}

void TFrmDs_sale_tt::ShowCount() {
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
    if (DeleteShipment(database(), {CellText(grid, row, DateColumn), settings().cust_cd,
                                    CellText(grid, row, SlipColumn)}))
        b_queryClick();
}

void TFrmDs_sale_tt::b_delete_allClick() {
    if (!ShowMsg(QStringLiteral("판매데이타 전체를 삭제하시겠습니까?\r\n\r\n모든 판매데이타가 "
                                "삭제됩니다."),
                 true))
        return;
    if (!DeleteAllShipments(database()))
        return;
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
