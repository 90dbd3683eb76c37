#pragma once

#include "shell/form.h"

#include <memory>

namespace Ui {
class TFrmDs_sale_tt;
}

namespace mvpda {

// The shipment list: every co_sale row of the current customer (all dates) with kind, sub-kind,
// part and weight, the customer's count and weight total and the count of all rows. Deletes one
// row or all rows, switches the customer (lookup or count per customer) and sends through the
// open production-slip shipment screen.
class TFrmDs_sale_tt : public TForm {
    Q_OBJECT

public:
    explicit TFrmDs_sale_tt(Terminal& terminal, QWidget* parent = nullptr);
    ~TFrmDs_sale_tt() override;

protected:
    void FormShow() override;

private:
    void b_queryClick();
    void b_cust_nmClick();
    void b_find_cd2Click();
    void b_cancelClick();
    void b_delete_allClick();
    void b_send_dataClick();
    void b_closeClick();
    void ShowCount();
    void showSelectedSlip();

    std::unique_ptr<Ui::TFrmDs_sale_tt> ui;
};

} // namespace mvpda
