/*
 * Sets up the purchase list on the shared list form with the purchase kind and both customer
 * buttons.
 */
#include "frmds_buy_view.h"

#include "ui_frmds_buy_view.h"

namespace mvpda {

TFrmDs_Buy_view::TFrmDs_Buy_view(Terminal& terminal, QWidget* parent)
    : TExListForm(terminal, ExPurchaseKind(), parent), ui(std::make_unique<Ui::TFrmDs_Buy_view>()) {
    ui->setupUi(this);
    SetUpExListOf(*ui, ui->b_cust_nm, ui->b_find_cd2);
}

TFrmDs_Buy_view::~TFrmDs_Buy_view() = default;

} // namespace mvpda
