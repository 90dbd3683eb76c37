#pragma once

#include "shell/form.h"

#include <memory>

namespace Ui {
class TFrmStock;
}

namespace mvpda {

// Stock count of store mode: a scan looks the item up (asking the PC first) and shows its
// master data and what has been counted so far; the quantity counted now, with Enter, is added
// to the item's running count in tt_st together with the computer stock and the difference.
// The item stays on the screen, so a further quantity is added without a new scan.
class TFrmStock : public TForm {
    Q_OBJECT

public:
    explicit TFrmStock(Terminal& terminal, QWidget* parent = nullptr);
    ~TFrmStock() override;

protected:
    void FormShow() override;
    bool FormKeyDown(QKeyEvent* event) override;

private:
    void b_queryClick();
    void b_saveClick();
    void b_enterClick();
    void b_deleteClick();
    void b_find_dataClick();
    void b_closeClick();
    void ClearEdits();
    void ShowCount();
    // Shows what tt_st holds for the item shown; false when the query failed.
    bool showCounted();

    std::unique_ptr<Ui::TFrmStock> ui;
};

} // namespace mvpda
