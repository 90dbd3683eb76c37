#pragma once

#include "store/base/purchaselist.h"
#include "shell/worklistform.h"

#include <QList>

#include <memory>

namespace Ui {
class TFrmBuy_view;
}

namespace mvpda {

// The purchase list: the purchases of one date and the current vendor, narrowed by a piece of
// the barcode or the item name, with their totals. Deletes one purchase or all of the date and
// vendor, and uploads every recorded purchase (with the new items) to the PC.
class TFrmBuy_view : public TWorkListForm {
    Q_OBJECT

public:
    explicit TFrmBuy_view(Terminal& terminal, QWidget* parent = nullptr);
    ~TFrmBuy_view() override;

protected:
    void FormShow() override;

    void b_queryClick() override;
    QString DeleteQuestion() const override;
    bool DeleteSelected() override;
    QString DeleteAllQuestion() const override;
    bool DeleteAll() override;
    void BeforeSending() override;

private:
    void StringGrid1Click();
    void b_com_nmClick();
    void b_buy_dtClick();
    void b_inputKeyClick();
    void b_ok2Click();
    PurchaseFilter filter() const;
    void FillGrid(const QList<ListedPurchase>& purchases);
    void ShowTotals();
    void clearSelection();
    void focusFilter();

    std::unique_ptr<Ui::TFrmBuy_view> ui;
    QString SelectedCode;
    QString SelectedName;
};

} // namespace mvpda
