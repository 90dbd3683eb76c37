#pragma once

#include "meat/exlistform.h"

#include <memory>

namespace Ui {
class TFrmDs_Buy_view;
}

namespace mvpda {

// The list of meat purchases (co_buy_ex) of the chosen supplier.
class TFrmDs_Buy_view : public TExListForm {
    Q_OBJECT

public:
    explicit TFrmDs_Buy_view(Terminal& terminal, QWidget* parent = nullptr);
    ~TFrmDs_Buy_view() override;

private:
    std::unique_ptr<Ui::TFrmDs_Buy_view> ui;
};

} // namespace mvpda
