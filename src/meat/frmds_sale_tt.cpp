#include "frmds_sale_tt.h"

#include "ui_frmds_sale_tt.h"

#include "core/appdb.h"
#include "core/fixed.h"
#include "core/globals.h"
#include "core/settings.h"
#include "shell/dialogs.h"
#include "shell/grid.h"
#include "shell/screens.h"
#include "meat/base/shipments.h"
#include "meat/frmds_count.h"
#include "meat/frmfindcust.h"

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

// The master tables may hold a code twice (they arrive from the PC as they are): the names are
// looked up one per code, so that a row is listed and counted once.
const QString ShipmentList =
    QStringLiteral("select A.sale_dt as sale_dt, "
                   "(select big_nm from ds_big where big_cd = A.big_cd limit 1) as big_nm, "
                   "(select yuk_nm from ds_yuk where yuk_cd = A.yuk_cd limit 1) as yuk_nm, "
                   "(select part_nm from ds_part where part_cd = A.part_cd limit 1) as part_nm, "
                   "A.sale_wt as sale_wt, A.prod_no as prod_no from co_sale A where A.cust_cd = ?");

const QString CountsPerCustomer =
    QStringLiteral("select A.cust_cd as cust_cd, "
                   "(select cust_nm from mm_cust where cust_cd = A.cust_cd limit 1) as cust_nm, "
                   "count(*) as cnt_ from co_sale A group by A.cust_cd order by A.cust_cd");

void alignCells(QTableWidget* grid) {
    for (int row = 0; row < grid->rowCount(); ++row)
        for (int column = 0; column < int(std::size(Columns)); ++column)
            if (QTableWidgetItem* item = grid->item(row, column))
                item->setTextAlignment(Columns[column].alignment);
}

} // namespace

TFrmDs_sale_tt::TFrmDs_sale_tt(QWidget* parent)
    : TForm(parent), ui(std::make_unique<Ui::TFrmDs_sale_tt>()) {
    ui->setupUi(this);
    ui->b_query->hide();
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
    ui->L_title->setText(ScreenTitle);
    ui->L_cnt->clear();
    ui->L_cnt->setStyleSheet(QStringLiteral("background-color: white;"));
    ui->StringGrid1->setRowCount(0);
    if (Settings.cust_cd.isEmpty()) {
        ui->b_cust_nm->setText(QStringLiteral("회원 미선택"));
        return;
    }
    ui->b_cust_nm->setText(Settings.cust_nm);
    b_queryClick();
}

void TFrmDs_sale_tt::FormClose() {
    Database1().QySelect.finish();
}

bool TFrmDs_sale_tt::FormKeyDown(QKeyEvent* event) {
    if (event->key() != Qt::Key_Escape)
        return false;
    reject();
    return true;
}

void TFrmDs_sale_tt::b_queryClick() {
    QTableWidget* grid = ui->StringGrid1;
    grid->setRowCount(0);
    Database& db = Database1();
    if (!db.OpenQuery(db.QySelect, ShipmentList, {Settings.cust_cd}))
        return;
    QueryToGridMarked(db.QySelect, grid);
    alignCells(grid);
    ShowCount();
}

void TFrmDs_sale_tt::ShowCount() {
    ui->L_cnt->clear();
    Database& db = Database1();
    if (!db.OpenQuery(db.QySelect,
                      QStringLiteral("select count(*) as cnt_, sum(sale_wt) as sale_wt from "
                                     "co_sale where cust_cd = ?"),
                      {Settings.cust_cd}))
        return;
    Fixed count;
    Fixed weight;
    if (db.QySelect.next()) {
        count = Fixed::fromWhole(db.QySelect.value(0).toLongLong());
        weight = Fixed::fromDouble(db.QySelect.value(1).toDouble());
    }
    db.QySelect.finish();
    if (!db.OpenQuery(db.QySelect, QStringLiteral("select count(*) as cnt_ from co_sale")))
        return;
    Fixed total;
    if (db.QySelect.next())
        total = Fixed::fromWhole(db.QySelect.value(0).toLongLong());
    db.QySelect.finish();
    ui->L_cnt->setText(QStringLiteral("건수:") + NumToStr(count) + QStringLiteral("   중량:") +
                       NumToStr2(weight));
    ui->b_find_cd2->setText(QStringLiteral("전체 건수 (") + NumToStr(total) +
                            QStringLiteral("건)"));
}

void TFrmDs_sale_tt::b_cust_nmClick() {
    ScreenTitle = QStringLiteral("판매조회 > 회원 선택");
    DialogConfirmed = false;
    OpenForm<TFrmFindCust>(QStringLiteral("FrmFindCust"),
                           [](TFrmFindCust& lookup) { lookup.SetChoosing(true); });
    if (!DialogConfirmed)
        return;
    ui->b_cust_nm->setText(Settings.cust_nm);
    b_queryClick();
}

void TFrmDs_sale_tt::b_find_cd2Click() {
    DialogConfirmed = false;
    OpenForm<TFrmDs_count>(QStringLiteral("FrmDs_count"),
                           [](TFrmDs_count& counts) { counts.LoadCounts(CountsPerCustomer); });
    if (!DialogConfirmed)
        return;
    ui->b_cust_nm->setText(Settings.cust_nm);
    b_queryClick();
}

void TFrmDs_sale_tt::b_cancelClick() {
    const QTableWidget* grid = ui->StringGrid1;
    const int row = grid->currentRow();
    if (row < 0)
        return;
    if (DeleteShipment(Database1(), {CellText(grid, row, DateColumn), Settings.cust_cd,
                                     CellText(grid, row, SlipColumn)}))
        b_queryClick();
}

void TFrmDs_sale_tt::b_delete_allClick() {
    if (!ShowMsg(QStringLiteral("판매데이타 전체를 삭제하시겠습니까?\r\n\r\n모든 판매데이타가 "
                                "삭제됩니다."),
                 true))
        return;
    Database& db = Database1();
    if (!db.ExecSql(db.QyInsert, QStringLiteral("delete from co_sale")))
        return;
    b_queryClick();
}

void TFrmDs_sale_tt::b_send_dataClick() {
    // The production-slip screen owns the upload of co_sale with its acknowledgement wait.
    if (QDialog* sale = FindOpenForm(QStringLiteral("FrmSale")))
        QMetaObject::invokeMethod(sale, "b_DataSendClick");
}

void TFrmDs_sale_tt::b_closeClick() {
    DialogConfirmed = false;
    reject();
}

} // namespace mvpda
