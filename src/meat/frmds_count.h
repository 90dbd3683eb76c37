#pragma once

#include "meat/base/customers.h"
#include "shell/form.h"

#include <memory>

namespace Ui {
class TFrmDs_count;
}

namespace mvpda {

// The number of recorded rows per customer of one work table, as the opening list counted them.
// Choosing a line makes that customer the current one of the meat screens (settings cust_cd and
// cust_nm, DialogConfirmed).
class TFrmDs_count : public TForm {
    Q_OBJECT

public:
    explicit TFrmDs_count(Terminal& terminal, QWidget* parent = nullptr);
    ~TFrmDs_count() override;

    // Lists the counts. Run by the opener before the screen is shown.
    void LoadCounts(const QList<CustomerCount>& counts);

protected:
    void FormShow() override;

private:
    void b_pnlSelectClick();
    void b_pnlCloseClick();

    std::unique_ptr<Ui::TFrmDs_count> ui;
};

} // namespace mvpda
