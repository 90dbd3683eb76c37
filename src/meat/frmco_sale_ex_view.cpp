/*
 * Sets up the shipment list on the shared list form with the shipment kind. It hands over both
 * customer buttons, so rows are listed for the chosen customer.
 */
#include "frmco_sale_ex_view.h"

#include "ui_frmco_sale_ex_view.h"

namespace mvpda {

TFrmCo_sale_ex_view::TFrmCo_sale_ex_view(Terminal& terminal, QWidget* parent)
    : TExListForm(terminal, ExShipmentKind(), parent),
      ui(std::make_unique<Ui::TFrmCo_sale_ex_view>()) {
    ui->setupUi(this);
    SetUpExListOf(*ui, ui->b_cust_nm, ui->b_find_cd2);
}

TFrmCo_sale_ex_view::~TFrmCo_sale_ex_view() = default;

} // namespace mvpda
