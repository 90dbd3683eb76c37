#pragma once

#include "shell/form.h"

#include <memory>

namespace Ui {
class TFrmTt_BarPrint;
}

namespace mvpda {

// Barcode-label print requests of store mode: the operator scans an item, sees its master data
// and any promotion, and saves it as a request (one tt_barprint row per item) for the PC to
// print.
class TFrmTt_BarPrint : public TForm {
    Q_OBJECT

public:
    explicit TFrmTt_BarPrint(Terminal& terminal, QWidget* parent = nullptr);
    ~TFrmTt_BarPrint() override;

protected:
    void FormShow() override;

private:
    void b_queryClick();
    void b_saveClick();
    void b_deleteClick();
    void b_find_dataClick();
    void b_closeClick();
    void ClearEdits();
    void ShowCount();
    void focusCode();

    std::unique_ptr<Ui::TFrmTt_BarPrint> ui;
    // The code the last lookup ran for; a save records only that item.
    QString LookedUpCode;
};

} // namespace mvpda
