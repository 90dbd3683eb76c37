#pragma once

#include "form.h"

#include <memory>

namespace Ui {
class TFrmSelect;
}

namespace mvpda {

// The other-tasks menu: the record lists and lookups of the current work mode, opened by name so
// that the shell needs neither mode's screens, and the start of the program update.
class TFrmSelect : public TForm {
    Q_OBJECT

public:
    explicit TFrmSelect(Terminal& terminal, QWidget* parent = nullptr);
    ~TFrmSelect() override;

    void b_saleClick();
    void b_buyClick();
    void b_stockClick();
    void b_custClick();
    void b_comClick();
    void b_id_mstClick();
    void b_mm_itemsClick();
    void b_bar_prnClick();
    void b_newClick();
    void b_closeClick();

private:
    void openScreen(const QString& title, const QString& formName);

    std::unique_ptr<Ui::TFrmSelect> ui;
};

} // namespace mvpda
