/*
 * Lists the recorded rows of one ExKind's table on top of TWorkListForm, which is given the kind's
 * sending(). Per-customer kinds list the chosen customer's rows of every date and show that
 * customer's count beside the table's total; other kinds list every row. The hidden customer
 * column keeps each row's full key, so DeleteSelected can rebuild it from the grid. The delete-all
 * button is wired here to deleteAllRows, which asks, deletes and queries again.
 */
#include "exlistform.h"

#include "core/fixed.h"
#include "meat/base/customers.h"
#include "meat/frmds_count.h"
#include "meat/frmfindcust.h"
#include "meat/partingcodedelegate.h"
#include "shell/dialogs.h"
#include "shell/grid.h"
#include "shell/screens.h"
#include "terminal/terminal.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>

#include <algorithm>

namespace mvpda {

using namespace Qt::StringLiterals;

namespace {

enum Column { DateColumn, BarcodeColumn, CustomerColumn };

constexpr int DateWidth = 68;
const QString CannotRead = u"자료를 읽을 수 없습니다."_s;

} // namespace

TExListForm::TExListForm(Terminal& terminal, const ExKind& kind, QWidget* parent)
    : TWorkListForm(terminal, kind.sending(), parent), kind_(kind) {}

void TExListForm::SetUpExList(const Controls& controls, const ExControls& more) {
    Controls list = controls;
    // SetUpList gets a null delete-all button, and the real one from controls is connected to
    // deleteAllRows below.
    list.b_delete_all = nullptr; // deleteAllRows
    SetUpList(list);
    x_ = more;
    connect(controls.b_delete_all, &QAbstractButton::clicked, this, &TExListForm::deleteAllRows);
    if (x_.b_cust_nm)
        connect(x_.b_cust_nm, &QAbstractButton::clicked, this, &TExListForm::b_cust_nmClick);
    if (x_.b_find_cd2)
        connect(x_.b_find_cd2, &QAbstractButton::clicked, this, &TExListForm::b_find_cd2Click);
    QTableWidget* grid = list.StringGrid1;
    grid->setHorizontalHeaderLabels({u"일자"_s, kind_.barcodeHeading, u"거래처"_s});
    // Hidden but kept, because DeleteSelected reads the row's customer from this column.
    grid->setColumnHidden(CustomerColumn, true);
    // The barcode keeps to the list's width, also for a GS1 label of 50 characters: no sideways
    // scrolling, which took its heading out of view.
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Stretching the barcode column and turning off the horizontal scroll bar keep even long
    // labels within the list's width.
    grid->horizontalHeader()->setSectionResizeMode(BarcodeColumn, QHeaderView::Stretch);
    grid->setItemDelegateForColumn(BarcodeColumn, new PartingCodeDelegate(grid));
}

void TExListForm::FormShow() {
    x_.L_title->setText(shared().ScreenTitle);
    x_.L_Cnt->setStyleSheet(u"background-color: white;"_s);
    x_.L_Cnt->clear();
    list().StringGrid1->setRowCount(0);
    fitColumns();
    // Kinds without customers query at once, and per-customer kinds query only once a customer is
    // set.
    if (!kind_.perCustomer) {
        b_queryClick();
        return;
    }
    if (settings().cust_cd.isEmpty()) {
        x_.b_cust_nm->setText(u"회원 미선택"_s);
        return;
    }
    x_.b_cust_nm->setText(settings().cust_nm);
    b_queryClick();
}

// The date whole; the barcode has the rest of the list's width.
void TExListForm::fitColumns() {
    QTableWidget* grid = list().StringGrid1;
    grid->resizeColumnToContents(DateColumn);
    // The date column is at least 68 pixels, so content 60 wide gives 68 and content 80 wide keeps
    // 80.
    grid->setColumnWidth(DateColumn, std::max(DateWidth, grid->columnWidth(DateColumn)));
}

void TExListForm::b_queryClick() {
    QTableWidget* grid = list().StringGrid1;
    grid->setRowCount(0);
    // nullopt lists every row of the table; for per-customer kinds the chosen customer's code
    // limits the list.
    const auto rows =
        ListExWork(database(), kind_.table,
                   kind_.perCustomer ? std::optional<QString>(settings().cust_cd) : std::nullopt);
    if (!rows) {
        ShowMsg(CannotRead, false);
        return;
    }
    QueryToGrid(*rows, grid);
    fitColumns();
    ShowCount();
}

void TExListForm::ShowCount() {
    x_.L_Cnt->clear();
    Database& db = database();
    // The total is read first, and if it fails neither count is shown. For per-customer kinds the
    // label shows the customer's count and b_find_cd2 the table's total, for example 3 of 20.
    const std::optional<qint64> total = ExWorkCount(db, kind_.table);
    if (!total)
        return;
    if (!kind_.perCustomer) {
        x_.L_Cnt->setText(u"건수:"_s + NumToStr(Fixed::fromWhole(*total)));
        return;
    }
    const std::optional<qint64> own = CustomerExWorkCount(db, kind_.table, settings().cust_cd);
    if (!own)
        return;
    x_.L_Cnt->setText(u"건수:"_s + NumToStr(Fixed::fromWhole(*own)));
    x_.b_find_cd2->setText(u"전체 건수 ("_s + NumToStr(Fixed::fromWhole(*total)) + u"건)"_s);
}

bool TExListForm::DeleteSelected() {
    const QTableWidget* grid = list().StringGrid1;
    const int row = grid->currentRow();
    // The key is rebuilt from the current row's cells in ExWorkKey's order: date, customer,
    // barcode.
    return DeleteExWork(database(), kind_.table,
                        {CellText(grid, row, DateColumn), CellText(grid, row, CustomerColumn),
                         CellText(grid, row, BarcodeColumn)});
}

bool TExListForm::DeleteAll() {
    return DeleteAllExWork(database(), kind_.table);
}

void TExListForm::deleteAllRows() {
    // ShowMsg with true asks a question and returns whether it was confirmed; a refusal deletes
    // nothing.
    if (!ShowMsg(DeleteAllQuestion(), true))
        return;
    if (!DeleteAll()) {
        ShowMsg(u"저장할 수 없습니다."_s, false);
        return;
    }
    // Querying again empties the grid and refreshes both counts.
    b_queryClick();
}

void TExListForm::b_cust_nmClick() {
    shared().ScreenTitle = kind_.listCustomerTitle;
    shared().DialogConfirmed = false;
    OpenForm<TFrmFindCust>(terminal(), u"FrmFindCust"_s,
                           [](TFrmFindCust& lookup) { lookup.SetChoosing(true); });
    if (!shared().DialogConfirmed)
        return;
    x_.b_cust_nm->setText(settings().cust_nm);
    b_queryClick();
}

void TExListForm::b_find_cd2Click() {
    // Each customer's count in the table fills the FrmDs_count dialog; a confirmed choice is read
    // back from settings and that customer's rows are listed.
    const auto counts = CountsPerCustomer(database(), QString::fromLatin1(kind_.table.table));
    if (!counts) {
        ShowMsg(CannotRead, false);
        return;
    }
    shared().DialogConfirmed = false;
    OpenForm<TFrmDs_count>(terminal(), u"FrmDs_count"_s,
                           [&counts](TFrmDs_count& form) { form.LoadCounts(*counts); });
    if (!shared().DialogConfirmed)
        return;
    x_.b_cust_nm->setText(settings().cust_nm);
    b_queryClick();
}

} // namespace mvpda
