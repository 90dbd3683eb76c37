#pragma once

#include "meat/base/shipments.h"
#include "shell/form.h"
#include "shell/scanqueue.h"
#include "shell/worksend.h"

#include <functional>
#include <memory>

namespace Ui {
class TFrmDs_Stock;
}

namespace mvpda {

// Carcass stock count of meat processing: each production label scanned is decoded, looked up
// in the masters and shown; with "자동저장" ticked it becomes one co_stock row of the count date
// with the warehouse location. Codes the scanner types while a scan or a send is being handled
// are kept and handled after it, one by one.
class TFrmDs_Stock : public TForm {
    Q_OBJECT

public:
    explicit TFrmDs_Stock(Terminal& terminal, QWidget* parent = nullptr);
    ~TFrmDs_Stock() override;

    // How every counted label of every date goes to the PC; the list sends the same way.
    static WorkSending Sending();

protected:
    void FormShow() override;
    bool FormKeyDown(QKeyEvent* event) override;

private:
    void b_queryClick();
    void b_saveClick();
    void b_sale_dtClick();
    void b_cancelClick();
    void b_find_dataClick();
    void b_DataSendClick();
    void b_closeClick();
    void ShowCount();
    void ClearEdits();

    // Runs `work`, then every code typed meanwhile as a scan.
    void holdScansDuring(const std::function<void()>& work);
    void closeWithoutSaving();
    void showSlip();
    // A scan that ends in a fault: said on the message line with the alarm.
    void refuseScan(const QString& text);
    QString countDate() const;

    std::unique_ptr<Ui::TFrmDs_Stock> ui;
    SlipInfo slipInfo;
    QString LastProdNo;
    QString LastStDt;
    ScanQueue scans_;
};

} // namespace mvpda
