#pragma once

#include "meat/exkinds.h"
#include "shell/worklistform.h"

class QLabel;

namespace mvpda {

// The list of meat work recorded by other firms' barcodes: date and barcode of the chosen
// customer's rows (of every row where rows belong to no customer), their count and the count of
// all rows. Deletes the selected row (of its own customer only) or every row after a question,
// switches the customer through the lookup or the counts per customer, and sends every row as
// the entry screen does.
class TExListForm : public TWorkListForm {
    Q_OBJECT

protected:
    // The controls beyond the list's own; the customer buttons are missing where rows belong to
    // no customer.
    struct ExControls {
        QLabel* L_title;
        QLabel* L_Cnt;
        QAbstractButton* b_cust_nm;
        QAbstractButton* b_find_cd2;
    };
    TExListForm(Terminal& terminal, const ExKind& kind, QWidget* parent);
    void SetUpExList(const Controls& controls, const ExControls& more);
    // The same from a screen's form, whose names every such list shares; the customer buttons
    // are missing where rows belong to no customer.
    template <class UiForm>
    void SetUpExListOf(const UiForm& ui, QAbstractButton* b_cust_nm, QAbstractButton* b_find_cd2) {
        SetUpExList({.e_find_cd = nullptr,
                     .StringGrid1 = ui.StringGrid1,
                     .b_query = ui.b_query,
                     .b_cancel = ui.b_cancel,
                     .b_delete_all = ui.b_delete_all,
                     .b_send_data = ui.b_send_data,
                     .b_close = ui.b_close},
                    {ui.L_title, ui.L_Cnt, b_cust_nm, b_find_cd2});
    }

    void FormShow() override;
    void b_queryClick() override;
    QString DeleteQuestion() const override { return {}; }
    bool DeleteSelected() override;
    QString DeleteAllQuestion() const override { return kind_.deleteAllQuestion; }
    bool DeleteAll() override;

private:
    void b_cust_nmClick();
    void b_find_cd2Click();
    // Every row goes, also when the listed customer has none.
    void deleteAllRows();
    void ShowCount();
    void fitColumns();

    const ExKind& kind_;
    ExControls x_{};
};

} // namespace mvpda
