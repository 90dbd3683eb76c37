#pragma once

#include "shell/form.h"

#include <memory>

class QLineEdit;
class QToolButton;

namespace Ui {
class TFrmMm_bar;
}

namespace mvpda {

// Promotion entry of store mode: one mm_bar row per item. The operator sets the start and end
// date, scans an item (its prices and any promotion recorded for it are shown), types the
// promotion buy and sale price and saves; the dates stay for the next item.
class TFrmMm_bar : public TForm {
    Q_OBJECT

public:
    explicit TFrmMm_bar(Terminal& terminal, QWidget* parent = nullptr);
    ~TFrmMm_bar() override;

protected:
    void FormShow() override;
    bool FormKeyDown(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void b_queryClick();
    void b_saveClick();
    void b_f_dateClick();
    void b_t_dateClick();
    void b_day1Click(QToolButton* day);
    void CommonFieid_Enter_(QLineEdit* edit);
    void CurrencyFieid_Exit_(QLineEdit* edit);
    void b_deleteClick();
    void b_enterClick();
    void b_inputKeyClick();
    void b_find_dataClick();
    void b_closeClick();
    void ClearEdits();
    void ShowCount();

    bool noEndDate();
    // A picked date; empty when the picker was closed.
    QString pickDate(const QString& title);

    std::unique_ptr<Ui::TFrmMm_bar> ui;
    // The code the last lookup ran for; a save records only that item.
    QString LookedUpCode;
};

} // namespace mvpda
