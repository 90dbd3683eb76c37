#pragma once

#include "meat/exkinds.h"
#include "shell/form.h"
#include "shell/scanqueue.h"

#include <optional>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace mvpda {

// Entry of meat work by other firms' barcodes: the traceability number scanned first goes with
// the next product barcode, and each product barcode becomes one row of the kind's table for the
// work date (and the chosen customer, where rows have one), with the storage method chosen on
// the radio buttons. A GS1-128 label is described under the scan and gives its traceability
// number when none was scanned. Codes typed while a scan is handled are handled after it.
// `e_id_no` always shows the number the next row will carry.
class TExEntryForm : public TForm {
    Q_OBJECT

public:
    // Sends every recorded row of every customer and date.
    void b_DataSendClick();

protected:
    // The controls the entry works with, from the screen's form.
    struct Controls {
        QAbstractButton* b_work_dt; // the date button of the screen
        QAbstractButton* b_cust_nm; // missing where rows belong to no customer
        QLabel* L_SaleCnt;
        QRadioButton* r_cod;
        QRadioButton* r_ice;
        QRadioButton* r_jin;
        QLineEdit* e_id_no;
        QAbstractButton* b_clear;
        QLineEdit* e_find_cd;
        QLabel* Label1;
        QLabel* L_msg;
        QWidget* s_cnt;
        QAbstractButton* b_query;
        QAbstractButton* b_find_data;
        QAbstractButton* b_cancel;
        QAbstractButton* b_DataSend;
        QAbstractButton* b_close;
    };
    TExEntryForm(Terminal& terminal, const ExKind& kind, QWidget* parent);
    // Connects the controls; the screen calls it once its form is set up.
    void SetUpEntry(const Controls& controls);
    // The controls of a screen's form, whose names every entry form shares but for its date
    // button and, where it has one, its customer button.
    template <class UiForm>
    static Controls ControlsOf(const UiForm& ui, QAbstractButton* b_work_dt,
                               QAbstractButton* b_cust_nm) {
        return {.b_work_dt = b_work_dt,
                .b_cust_nm = b_cust_nm,
                .L_SaleCnt = ui.L_SaleCnt,
                .r_cod = ui.r_cod,
                .r_ice = ui.r_ice,
                .r_jin = ui.r_jin,
                .e_id_no = ui.e_id_no,
                .b_clear = ui.b_clear,
                .e_find_cd = ui.e_find_cd,
                .Label1 = ui.Label1,
                .L_msg = ui.L_msg,
                .s_cnt = ui.s_cnt,
                .b_query = ui.b_query,
                .b_find_data = ui.b_find_data,
                .b_cancel = ui.b_cancel,
                .b_DataSend = ui.b_DataSend,
                .b_close = ui.b_close};
    }
    // The date button's click: the work date from the date dialog.
    void ChooseDate();

    void FormShow() override;
    bool FormKeyDown(QKeyEvent* event) override;

private:
    void b_cust_nmClick();
    void r_codClick();
    void b_queryClick();
    void b_clearClick();
    void b_cancelClick();
    void b_find_dataClick();
    void b_closeClick();
    void ShowCount();
    void ClearEdits();

    void runScans();
    void recordProduct(const QString& scan);
    void showCustomer();
    void showMessage(const QString& text);
    QString customerCode() const;
    ExWorkKey keyOf(const QString& prodNo) const;

    const ExKind& kind_;
    Controls c_{};
    // The row saved last, under its own date and customer: what "직전취소" takes back.
    std::optional<ExWorkKey> LastSaved;
    QString LastIdNo;
    ScanQueue scans_;
};

} // namespace mvpda
