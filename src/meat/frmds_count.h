#pragma once

#include "shell/form.h"

#include <memory>

namespace Ui {
class TFrmDs_count;
}

namespace mvpda {

// The number of recorded rows per customer of one work table, as the opening list queried it.
// Choosing a line makes that customer the current one of the meat screens (settings cust_cd and
// cust_nm, DialogConfirmed).
class TFrmDs_count : public TForm {
    Q_OBJECT

public:
    explicit TFrmDs_count(QWidget* parent = nullptr);
    ~TFrmDs_count() override;

    // Lists the rows of a query with the columns cust_cd, cust_nm and cnt_. Run by the opener
    // before the screen is shown.
    void LoadCounts(const QString& sql);

protected:
    void FormShow() override;
    void FormClose() override;
    bool FormKeyDown(QKeyEvent* event) override;

private:
    void b_pnlSelectClick();
    void b_pnlCloseClick();

    std::unique_ptr<Ui::TFrmDs_count> ui;
};

} // namespace mvpda
