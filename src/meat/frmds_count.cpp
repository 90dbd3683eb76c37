/*
 * Shows a three-column table of customer code, name and row count, which the opener fills through
 * LoadCounts before showing it. Choosing a line stores its code and name as the chosen customer
 * through StoreChoice and accepts the dialog. Closing clears DialogConfirmed and rejects it. The
 * title and header labels are set on every show, while the column widths are set once at
 * construction.
 */
#include "frmds_count.h"

#include "ui_frmds_count.h"

#include "shell/choice.h"
#include "shell/grid.h"
#include "terminal/terminal.h"

namespace mvpda {

TFrmDs_count::TFrmDs_count(Terminal& terminal, QWidget* parent)
    : TForm(terminal, parent), ui(std::make_unique<Ui::TFrmDs_count>()) {
    ui->setupUi(this);
    CloseOnEscape();
    QTableWidget* grid = ui->StringGrid2;
    grid->setColumnWidth(0, 60);
    grid->setColumnWidth(1, 98);
    grid->setColumnWidth(2, 57);
    connect(ui->b_pnlSelect, &QToolButton::clicked, this, &TFrmDs_count::b_pnlSelectClick);
    connect(ui->b_pnlClose, &QToolButton::clicked, this, &TFrmDs_count::b_pnlCloseClick);
}

TFrmDs_count::~TFrmDs_count() = default;

void TFrmDs_count::LoadCounts(const QList<CustomerCount>& counts) {
    QTableWidget* grid = ui->StringGrid2;
    // The grid is resized to the list first, so rows from an earlier load vanish; an empty list
    // leaves no rows and no current cell.
    grid->setRowCount(int(counts.size()));
    for (int row = 0; row < counts.size(); ++row) {
        const CustomerCount& customer = counts.at(row);
        grid->setItem(row, 0, new QTableWidgetItem(customer.custCd));
        grid->setItem(row, 1, new QTableWidgetItem(customer.custNm));
        grid->setItem(
            row, 2, new QTableWidgetItem(QString::number(customer.count) + QStringLiteral(" 건")));
    }
    if (grid->rowCount() > 0)
        grid->setCurrentCell(0, 0);
}

void TFrmDs_count::FormShow() {
    ui->L_title->setText(shared().ScreenTitle);
    ui->StringGrid2->setHorizontalHeaderLabels(
        {QStringLiteral("코드"), QStringLiteral("거래처명"), QStringLiteral("건수")});
}

void TFrmDs_count::b_pnlSelectClick() {
    const QTableWidget* grid = ui->StringGrid2;
    const int row = grid->currentRow();
    if (row < 0)
        return;
    // The code also stays in StatusText; a row with an empty code chooses nothing and leaves the
    // dialog open.
    shared().StatusText = CellText(grid, row, 0);
    if (shared().StatusText.isEmpty())
        return;
    if (StoreChoice(terminal(), QStringLiteral("cust_cd"), shared().StatusText,
                    QStringLiteral("cust_nm"), CellText(grid, row, 1)))
        accept();
}

void TFrmDs_count::b_pnlCloseClick() {
    shared().DialogConfirmed = false;
    reject();
}

} // namespace mvpda
