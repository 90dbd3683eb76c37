#pragma once

#include "shell/lookupform.h"

#include <memory>

namespace Ui {
class TFrmFindCust;
}

namespace mvpda {

// The customer lookup: searches mm_cust by a piece of the customer code or name and makes the
// chosen customer the current one of the meat screens (settings cust_cd and cust_nm,
// DialogConfirmed). Names are listed and kept with their first 8 characters. "선택" beside the
// list and a double-click choose in either mode; the opener decides whether `b_ok` is offered.
// The search text can also come from the number pad.
class TFrmFindCust : public TLookupForm {
    Q_OBJECT

public:
    explicit TFrmFindCust(Terminal& terminal, QWidget* parent = nullptr);
    ~TFrmFindCust() override;

private:
    void b_cust_cdClick();
    void StringGrid1DblClick();
    void b_ok2Click();

    std::unique_ptr<Ui::TFrmFindCust> ui;
};

} // namespace mvpda
