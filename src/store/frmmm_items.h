#pragma once

#include "shell/form.h"

#include <memory>

namespace Ui {
class TFrmMm_items;
}

namespace mvpda {

// The item master lookup: a scanned or typed code is refreshed from the PC (item and promotion)
// and shown with its prices, stock, unit and promotion. It records nothing itself; "웹조회" asks
// for other stores' purchase prices of the same code.
class TFrmMm_items : public TForm {
    Q_OBJECT

public:
    explicit TFrmMm_items(Terminal& terminal, QWidget* parent = nullptr);
    ~TFrmMm_items() override;

protected:
    void FormShow() override;

private:
    void b_queryClick();
    void b_enterClick();
    void b_webClick();
    void b_deleteClick();
    void b_closeClick();
    void ClearEdits();
    void ShowCount();
    void focusCode();

    std::unique_ptr<Ui::TFrmMm_items> ui;
};

} // namespace mvpda
