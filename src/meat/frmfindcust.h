#pragma once

#include "shell/form.h"

#include <memory>

namespace Ui {
class TFrmFindCust;
}

namespace mvpda {

// The customer lookup: searches mm_cust by a piece of the customer code or name and makes the
// chosen customer the current one of the meat screens (settings cust_cd and cust_nm,
// DialogConfirmed). Names are listed and kept with their first 8 characters. "선택" beside the
// list and a double-click choose in either mode; the opener decides whether `b_ok` is offered.
class TFrmFindCust : public TForm {
    Q_OBJECT

public:
    explicit TFrmFindCust(QWidget* parent = nullptr);
    ~TFrmFindCust() override;

    // Set by the opener before the screen is shown: work screens choose, menus browse.
    void SetChoosing(bool choosing);

protected:
    void FormShow() override;
    bool FormKeyDown(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void b_queryClick();
    void e_find_cdChange(const QString& text);
    void e_find_cdEnter();
    void b_cust_cdClick();
    void b_keyClick();
    void StringGrid1Click();
    void StringGrid1DblClick();
    void b_firstClick();
    void b_priorClick();
    void b_nextClick();
    void b_lastClick();
    void b_okClick();
    void b_ok2Click();
    void b_closeClick();
    void ShowMatchCount();
    void clearList();
    void showMode();

    std::unique_ptr<Ui::TFrmFindCust> ui;
    bool choosing_ = true;
};

} // namespace mvpda
