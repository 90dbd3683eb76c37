#pragma once

#include "meat/exentryform.h"

#include <memory>

namespace Ui {
class TFrmCo_stock_ex;
}

namespace mvpda {

// Stock count by other firms' barcodes: one co_stock_ex row per product barcode of the work date,
// of no customer.
class TFrmCo_stock_ex : public TExEntryForm {
    Q_OBJECT

public:
    explicit TFrmCo_stock_ex(Terminal& terminal, QWidget* parent = nullptr);
    ~TFrmCo_stock_ex() override;

private:
    void b_stock_dtClick();

    std::unique_ptr<Ui::TFrmCo_stock_ex> ui;
};

} // namespace mvpda
