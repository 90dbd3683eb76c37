#pragma once

#include "meat/base/shipments.h"
#include "shell/form.h"
#include "shell/scanqueue.h"

#include <memory>

namespace Ui {
class TFrmSale;
}

namespace mvpda {

// Shipment entry of meat processing: each production slip scanned for the current customer and
// work date becomes one co_sale row, decoded, looked up in the masters and, when asked for,
// checked on the PC first. Codes the scanner types while a scan is still being handled are kept
// and handled after it, one by one.
class TFrmSale : public TForm {
    Q_OBJECT

public:
    explicit TFrmSale(Terminal& terminal, QWidget* parent = nullptr);
    ~TFrmSale() override;

    // Sends every recorded shipment of every customer and date; the shipment list calls it too.
    Q_INVOKABLE void b_DataSendClick();

protected:
    void FormShow() override;
    bool FormKeyDown(QKeyEvent* event) override;

private:
    void b_queryClick();
    void b_saveClick();
    void b_cust_nmClick();
    void b_sale_dtClick();
    void b_find_dataClick();
    void b_cancelClick();
    void c_ServerChkChange();
    void b_closeClick();
    bool CheckSlipOnServer(const QString& prodNo);
    void ShowCount();
    void ClearEdits();

    // Runs the scan in the field, then every code typed meanwhile.
    void runScans();
    void showSlip();
    void showServer(bool known);
    void showMessage(const QString& text);
    ShipmentKey keyOf(const QString& prodNo) const;

    std::unique_ptr<Ui::TFrmSale> ui;
    SlipInfo slipInfo;
    QString LastProdNo;
    ScanQueue scans_;
};

} // namespace mvpda
