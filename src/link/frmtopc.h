#pragma once

#include "shell/form.h"

#include <memory>

namespace Ui {
class TFrmToPc;
}

namespace mvpda {

namespace catalogue {
struct Upload;
}

// Sends the recorded work to the PC kind by kind and clears it when the operator says so.
class TFrmToPc : public TForm {
    Q_OBJECT

public:
    explicit TFrmToPc(Terminal& terminal, QWidget* parent = nullptr);
    ~TFrmToPc() override;

    void b_buyClick();
    void b_new_itemClick();
    void b_stockClick();
    void b_saleClick();
    void b_BargarnClick();
    void b_BarPrintClick();
    void b_allClick();
    void b_DelBuyClick();
    void b_DelStockClick();
    void b_DelSaleClick();
    void b_DelBargarnClick();
    void b_DelBarPrintClick();
    void b_DelAllClick();
    void b_closeClick();

protected:
    void FormShow() override;
    bool FormKeyDown(QKeyEvent* event) override;

private:
    void log(const QString& line);
    // Stacks the rows of the kinds shown right above "전체 송신"; the log takes the room left.
    void stackKindRows();
    // Runs the work with the send and delete buttons disabled, so that a second send cannot
    // share the first one's acknowledgement wait.
    void busy(const std::function<void()>& work);
    // An empty table says its no-data line unless `quietWhenEmpty`.
    void upload(const QString& table, bool quietWhenEmpty = false);
    void uploadOfMode(const QString& slipTable, const QString& exBarcodeTable);
    void clear(const QString& question, const QStringList& tables, const QString& done);

    std::unique_ptr<Ui::TFrmToPc> ui;
    bool SkipDeleteQuestion = false;
    bool busy_ = false;
    bool closeAfterSend_ = false; // "닫    기" tapped during a send
};

} // namespace mvpda
