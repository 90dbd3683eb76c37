/*
 * Builds the purchase entry on the shared entry form with the purchase kind and hands it the date
 * and customer buttons. Its date button opens the shared date choice.
 */
#include "frmds_buy.h"

#include "ui_frmds_buy.h"

namespace mvpda {

TFrmDs_Buy::TFrmDs_Buy(Terminal& terminal, QWidget* parent)
    : TExEntryForm(terminal, ExPurchaseKind(), parent), ui(std::make_unique<Ui::TFrmDs_Buy>()) {
    ui->setupUi(this);
    SetUpEntry(ControlsOf(*ui, ui->b_buy_dt, ui->b_cust_nm));
    connect(ui->b_buy_dt, &QToolButton::clicked, this, &TFrmDs_Buy::b_buy_dtClick);
}

TFrmDs_Buy::~TFrmDs_Buy() = default;

void TFrmDs_Buy::b_buy_dtClick() {
    ChooseDate();
}

} // namespace mvpda
