#pragma once

#include "shell/lookupform.h"

#include <memory>

namespace Ui {
class TFrmMm_com;
}

namespace mvpda {

// The vendor lookup: searches mm_com by a piece of the vendor code or name. In choosing mode
// "선택" makes the selected vendor the program's current one (settings com_cd and com_nm,
// DialogConfirmed); in browsing mode the list can only be looked at.
class TFrmMm_com : public TLookupForm {
    Q_OBJECT

public:
    explicit TFrmMm_com(Terminal& terminal, QWidget* parent = nullptr);
    ~TFrmMm_com() override;

private:
    std::unique_ptr<Ui::TFrmMm_com> ui;
};

} // namespace mvpda
