/*
 * Sets up the stock list on the shared list form with no customer buttons, so it lists every row
 * of the stock kind.
 */
#include "frmco_stock_ex_view.h"

#include "ui_frmco_stock_ex_view.h"

namespace mvpda {

TFrmCo_stock_ex_view::TFrmCo_stock_ex_view(Terminal& terminal, QWidget* parent)
    : TExListForm(terminal, ExStockKind(), parent),
      ui(std::make_unique<Ui::TFrmCo_stock_ex_view>()) {
    ui->setupUi(this);
    SetUpExListOf(*ui, nullptr, nullptr);
}

TFrmCo_stock_ex_view::~TFrmCo_stock_ex_view() = default;

} // namespace mvpda
