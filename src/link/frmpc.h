#pragma once

#include "shell/form.h"

#include <memory>

namespace Ui {
class TFrmPc;
}

namespace mvpda {

// The send/receive menu: opens the upload and download screens and clears the device's data.
class TFrmPc : public TForm {
    Q_OBJECT

public:
    explicit TFrmPc(Terminal& terminal, QWidget* parent = nullptr);
    ~TFrmPc() override;

    void b_SendDataClick();
    void b_GetDataClick();
    void b_DelGetClick();
    void b_DelSendClick();
    void b_selectClick();

private:
    std::unique_ptr<Ui::TFrmPc> ui;
};

} // namespace mvpda
