#include "frmds_buy.h"

#include "ui_frmds_buy.h"

namespace mvpda {

TFrmDs_Buy::TFrmDs_Buy(Terminal& terminal, QWidget* parent)
    : TExEntryForm(terminal, ExPurchaseKind(), parent), ui(std::make_unique<Ui::TFrmDs_Buy>()) {
    ui->setupUi(this);
    SetUpEntry({.b_work_dt = ui->b_buy_dt,
                .b_cust_nm = ui->b_cust_nm,
                .L_SaleCnt = ui->L_SaleCnt,
                .r_cod = ui->r_cod,
                .r_ice = ui->r_ice,
                .r_jin = ui->r_jin,
                .e_id_no = ui->e_id_no,
                .b_clear = ui->b_clear,
                .e_find_cd = ui->e_find_cd,
                .Label1 = ui->Label1,
                .L_msg = ui->L_msg,
                .s_cnt = ui->s_cnt,
                .b_query = ui->b_query,
                .b_find_data = ui->b_find_data,
                .b_cancel = ui->b_cancel,
                .b_DataSend = ui->b_DataSend,
                .b_close = ui->b_close});
    connect(ui->b_buy_dt, &QToolButton::clicked, this, &TFrmDs_Buy::b_buy_dtClick);
}

TFrmDs_Buy::~TFrmDs_Buy() = default;

void TFrmDs_Buy::b_buy_dtClick() {
    ChooseDate();
}

} // namespace mvpda
