#include "frmco_stock_ex_view.h"

#include "ui_frmco_stock_ex_view.h"

namespace mvpda {

TFrmCo_stock_ex_view::TFrmCo_stock_ex_view(Terminal& terminal, QWidget* parent)
    : TExListForm(terminal, ExStockKind(), parent),
      ui(std::make_unique<Ui::TFrmCo_stock_ex_view>()) {
    ui->setupUi(this);
    SetUpExList({.e_find_cd = nullptr,
                 .StringGrid1 = ui->StringGrid1,
                 .b_query = ui->b_query,
                 .b_cancel = ui->b_cancel,
                 .b_delete_all = ui->b_delete_all,
                 .b_send_data = ui->b_send_data,
                 .b_close = ui->b_close},
                {ui->L_title, ui->L_Cnt, nullptr, nullptr});
}

TFrmCo_stock_ex_view::~TFrmCo_stock_ex_view() = default;

} // namespace mvpda
