#pragma once

#include "meat/exentryform.h"

#include <memory>

namespace Ui {
class TFrmCo_sale_ex;
}

namespace mvpda {

// Shipment entry by other firms' barcodes: one co_sale_ex row per product barcode of the chosen
// customer and work date.
class TFrmCo_sale_ex : public TExEntryForm {
    Q_OBJECT

public:
    explicit TFrmCo_sale_ex(Terminal& terminal, QWidget* parent = nullptr);
    ~TFrmCo_sale_ex() override;

private:
    void b_sale_dtClick();

    std::unique_ptr<Ui::TFrmCo_sale_ex> ui;
};

} // namespace mvpda
