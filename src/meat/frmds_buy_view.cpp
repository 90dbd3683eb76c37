#include "frmds_buy_view.h"

#include "ui_frmds_buy_view.h"

namespace mvpda {

TFrmDs_Buy_view::TFrmDs_Buy_view(Terminal& terminal, QWidget* parent)
    : TExListForm(terminal, ExPurchaseKind(), parent), ui(std::make_unique<Ui::TFrmDs_Buy_view>()) {
    ui->setupUi(this);
    SetUpExList({.e_find_cd = nullptr,
                 .StringGrid1 = ui->StringGrid1,
                 .b_query = ui->b_query,
                 .b_cancel = ui->b_cancel,
                 .b_delete_all = ui->b_delete_all,
                 .b_send_data = ui->b_send_data,
                 .b_close = ui->b_close},
                {ui->L_title, ui->L_Cnt, ui->b_cust_nm, ui->b_find_cd2});
}

TFrmDs_Buy_view::~TFrmDs_Buy_view() = default;

} // namespace mvpda
