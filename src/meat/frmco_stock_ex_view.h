#pragma once

#include "meat/exlistform.h"

#include <memory>

namespace Ui {
class TFrmCo_stock_ex_view;
}

namespace mvpda {

// The list of stock counted by other firms' barcodes (co_stock_ex), every row.
class TFrmCo_stock_ex_view : public TExListForm {
    Q_OBJECT

public:
    explicit TFrmCo_stock_ex_view(Terminal& terminal, QWidget* parent = nullptr);
    ~TFrmCo_stock_ex_view() override;

private:
    std::unique_ptr<Ui::TFrmCo_stock_ex_view> ui;
};

} // namespace mvpda
