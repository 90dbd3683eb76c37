/*
 * Builds the stock count entry on the shared entry form with the stock kind. No customer button is
 * handed over, so the rows belong to no customer; the date button opens the date choice.
 */
#include "frmco_stock_ex.h"

#include "ui_frmco_stock_ex.h"

namespace mvpda {

TFrmCo_stock_ex::TFrmCo_stock_ex(Terminal& terminal, QWidget* parent)
    : TExEntryForm(terminal, ExStockKind(), parent), ui(std::make_unique<Ui::TFrmCo_stock_ex>()) {
    ui->setupUi(this);
    SetUpEntry(ControlsOf(*ui, ui->b_stock_dt, nullptr));
    connect(ui->b_stock_dt, &QToolButton::clicked, this, &TFrmCo_stock_ex::b_stock_dtClick);
}

TFrmCo_stock_ex::~TFrmCo_stock_ex() = default;

void TFrmCo_stock_ex::b_stock_dtClick() {
    ChooseDate();
}

} // namespace mvpda
