#pragma once

#include "meat/exentryform.h"

#include <memory>

namespace Ui {
class TFrmDs_Buy;
}

namespace mvpda {

// Meat purchase entry: one co_buy_ex row per product barcode of the chosen supplier (a customer
// of the master) and work date.
class TFrmDs_Buy : public TExEntryForm {
    Q_OBJECT

public:
    explicit TFrmDs_Buy(Terminal& terminal, QWidget* parent = nullptr);
    ~TFrmDs_Buy() override;

private:
    void b_buy_dtClick();

    std::unique_ptr<Ui::TFrmDs_Buy> ui;
};

} // namespace mvpda
