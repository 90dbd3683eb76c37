#pragma once

#include "form.h"

#include <memory>

namespace Ui {
class TFrmKeypad;
}

namespace mvpda {

// The number pad of InputByKeypad. Created once at program start and reused.
class TFrmKeypad : public TForm {
    Q_OBJECT

public:
    explicit TFrmKeypad(Terminal& terminal, QWidget* parent = nullptr);
    ~TFrmKeypad() override;

    void Prepare(const QString& caption, const QString& oldValue);

protected:
    void FormShow() override;
    void reject() override;

private:
    void b_okClick();

    std::unique_ptr<Ui::TFrmKeypad> ui;
};

} // namespace mvpda
