#pragma once

#include "shell/form.h"

#include <memory>

namespace Ui {
class TFrmDs_id_mst;
}

namespace mvpda {

// Shows what the downloaded traceability master ds_id_mst holds for one scanned or typed
// traceability number: kind, sub-kind, sex, grade, slaughterhouse and slaughter date.
class TFrmDs_id_mst : public TForm {
    Q_OBJECT

public:
    explicit TFrmDs_id_mst(Terminal& terminal, QWidget* parent = nullptr);
    ~TFrmDs_id_mst() override;

protected:
    void FormShow() override;

private:
    void b_queryClick();
    void b_closeClick();
    void clearEdits();

    std::unique_ptr<Ui::TFrmDs_id_mst> ui;
};

} // namespace mvpda
