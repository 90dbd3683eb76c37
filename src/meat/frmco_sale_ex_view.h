#pragma once

#include "meat/exlistform.h"

#include <memory>

namespace Ui {
class TFrmCo_sale_ex_view;
}

namespace mvpda {

// The list of shipments by other firms' barcodes (co_sale_ex) of the chosen customer.
class TFrmCo_sale_ex_view : public TExListForm {
    Q_OBJECT

public:
    explicit TFrmCo_sale_ex_view(Terminal& terminal, QWidget* parent = nullptr);
    ~TFrmCo_sale_ex_view() override;

private:
    std::unique_ptr<Ui::TFrmCo_sale_ex_view> ui;
};

} // namespace mvpda
