#pragma once

#include "core/fixed.h"
#include "shell/form.h"

#include <QTimer>

#include <memory>

namespace Ui {
class TFrmTt_web;
}

namespace mvpda {

// Other stores' purchase and sale prices of an item, fetched by the PC server from the web price
// service, cheapest purchase first; the chosen record's prices can be taken over for the shop's
// own item master ("내매장 적용"), which is uploaded at once.
class TFrmTt_web : public TForm {
    Q_OBJECT

public:
    explicit TFrmTt_web(Terminal& terminal, QWidget* parent = nullptr);
    ~TFrmTt_web() override;

    QTimer Timer1; // starts the lookup of the code the screen was opened with

protected:
    void FormShow() override;
    bool FormKeyDown(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Timer1Timer();
    void b_queryClick();
    void StringGrid1Click();
    void b_delClick();
    void b_myShopClick();
    void b_closeClick();
    void ClearWebEdits();
    void setUpGrid();
    void lookUp();
    void showPrices();
    void selectCode();
    QString host() const;

    std::unique_ptr<Ui::TFrmTt_web> ui;
    bool lookupRunning_ = false;
    // The item whose prices the grid lists, as it was looked up.
    QString LookedUpCd;
    QString LookedUpNm;
    // The record chosen in the grid.
    QString WebItemCd;
    QString WebItemNm;
    Fixed WebBuyPp;
    Fixed WebSalePp;
    Fixed WebRate;
};

} // namespace mvpda
