/*
 * Builds the shipment entry screen on the shared entry form with the shipment kind and hands it
 * the date and customer buttons. Its own date button only opens the shared date choice.
 */
#include "frmco_sale_ex.h"

#include "ui_frmco_sale_ex.h"

namespace mvpda {

TFrmCo_sale_ex::TFrmCo_sale_ex(Terminal& terminal, QWidget* parent)
    : TExEntryForm(terminal, ExShipmentKind(), parent), ui(std::make_unique<Ui::TFrmCo_sale_ex>()) {
    ui->setupUi(this);
    SetUpEntry(ControlsOf(*ui, ui->b_sale_dt, ui->b_cust_nm));
    connect(ui->b_sale_dt, &QToolButton::clicked, this, &TFrmCo_sale_ex::b_sale_dtClick);
}

TFrmCo_sale_ex::~TFrmCo_sale_ex() = default;

void TFrmCo_sale_ex::b_sale_dtClick() {
    ChooseDate();
}

} // namespace mvpda
