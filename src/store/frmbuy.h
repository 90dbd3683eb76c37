#pragma once

#include "core/fixed.h"
#include "shell/form.h"

#include <memory>
#include <optional>

class QLineEdit;
class QToolButton;

namespace Ui {
class TFrmBuy;
}

namespace mvpda {

// Purchase entry of store mode: one tt_buy row per purchase date, vendor and item. A scan looks
// the item up (asking the PC first), Enter walks through buy price, margin rate, sale price and
// quantity, and Enter in the quantity saves, adding to what was recorded before.
class TFrmBuy : public TForm {
    Q_OBJECT

public:
    explicit TFrmBuy(Terminal& terminal, QWidget* parent = nullptr);
    ~TFrmBuy() override;

protected:
    void FormShow() override;
    bool FormKeyDown(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void b_queryClick();
    void b_saveClick();
    void CommonFieid_Enter_(QLineEdit* edit);
    void CurrencyFieid_Exit_(QLineEdit* edit);
    void e_buy_ppChange();
    void CheckBox2Click();
    void b_com_nmClick();
    void b_buy_dtClick();
    void b_find_dataClick();
    void b_webClick();
    void b_deleteClick();
    void b_enterClick();
    void b_keyClick();
    void b_closeClick();
    void ClearEdits();
    void ShowDayTotals();
    void showVendor();
    bool lookupStillHolds();

    bool enterPressed(QWidget* focused);
    // The number in the edit; a notice and no value when it does not hold one.
    std::optional<Fixed> numberIn(QLineEdit* edit);
    bool noVendor();

    std::unique_ptr<Ui::TFrmBuy> ui;
    bool IsNewItem = false;
    Fixed PrevCount;
};

} // namespace mvpda
