#include "frmds_count.h"

#include "ui_frmds_count.h"

#include "core/appdb.h"
#include "core/globals.h"
#include "shell/grid.h"
#include "shell/lookup.h"

#include <QKeyEvent>
#include <QSqlRecord>

namespace mvpda {

TFrmDs_count::TFrmDs_count(QWidget* parent)
    : TForm(parent), ui(std::make_unique<Ui::TFrmDs_count>()) {
    ui->setupUi(this);
    QTableWidget* grid = ui->StringGrid2;
    grid->setColumnWidth(0, 60);
    grid->setColumnWidth(1, 98);
    grid->setColumnWidth(2, 57);
    connect(ui->b_pnlSelect, &QToolButton::clicked, this, &TFrmDs_count::b_pnlSelectClick);
    connect(ui->b_pnlClose, &QToolButton::clicked, this, &TFrmDs_count::b_pnlCloseClick);
}

TFrmDs_count::~TFrmDs_count() = default;

void TFrmDs_count::LoadCounts(const QString& sql) {
    QTableWidget* grid = ui->StringGrid2;
    grid->setRowCount(0);
    Database& db = Database1();
    if (!db.OpenQuery(db.QySelect, sql))
        return;
    const QSqlRecord record = db.QySelect.record();
    const int code = record.indexOf(QStringLiteral("cust_cd"));
    const int name = record.indexOf(QStringLiteral("cust_nm"));
    const int count = record.indexOf(QStringLiteral("cnt_"));
    if (code < 0 || name < 0 || count < 0) {
        qWarning("LoadCounts: the query lacks cust_cd, cust_nm or cnt_: %s", qPrintable(sql));
        db.QySelect.finish();
        return;
    }
    for (int row = 0; db.QySelect.next(); ++row) {
        grid->setRowCount(row + 1);
        grid->setItem(row, 0, new QTableWidgetItem(db.QySelect.value(code).toString()));
        grid->setItem(row, 1, new QTableWidgetItem(db.QySelect.value(name).toString()));
        grid->setItem(
            row, 2,
            new QTableWidgetItem(db.QySelect.value(count).toString() + QStringLiteral(" 건")));
    }
    db.QySelect.finish();
    if (grid->rowCount() > 0)
        grid->setCurrentCell(0, 0);
}

void TFrmDs_count::FormShow() {
    ui->L_title->setText(ScreenTitle);
    ui->StringGrid2->setHorizontalHeaderLabels(
        {QStringLiteral("코드"), QStringLiteral("거래처명"), QStringLiteral("건수")});
}

void TFrmDs_count::FormClose() {
    Database1().QySelect.finish();
}

bool TFrmDs_count::FormKeyDown(QKeyEvent* event) {
    if (event->key() != Qt::Key_Escape)
        return false;
    reject();
    return true;
}

void TFrmDs_count::b_pnlSelectClick() {
    const QTableWidget* grid = ui->StringGrid2;
    const int row = grid->currentRow();
    if (row < 0)
        return;
    StatusText = CellText(grid, row, 0);
    if (StatusText.isEmpty())
        return;
    if (StoreChoice("cust_cd", StatusText, "cust_nm", CellText(grid, row, 1)))
        accept();
}

void TFrmDs_count::b_pnlCloseClick() {
    DialogConfirmed = false;
    reject();
}

} // namespace mvpda
