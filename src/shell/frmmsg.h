#pragma once

#include "form.h"

#include <memory>

namespace Ui {
class TFrmMsg;
}

namespace mvpda {

// The message box of ShowMsg: a notice offers "확인" alone, a question "확인" and "취소".
// Created once at program start and reused for every message.
class TFrmMsg : public TForm {
    Q_OBJECT

public:
    explicit TFrmMsg(Terminal& terminal, QWidget* parent = nullptr);
    ~TFrmMsg() override;

    // The text may break its lines with CR LF.
    void Prepare(const QString& text, bool question);

protected:
    void FormShow() override;
    void reject() override;

private:
    void b_okClick();

    std::unique_ptr<Ui::TFrmMsg> ui;
};

} // namespace mvpda
