#pragma once

#include "form.h"

#include <memory>

namespace Ui {
class TFrmCalander;
}

namespace mvpda {

// The date picker. The opener sets ScreenTitle first and reads DialogConfirmed afterwards; a
// confirmed date becomes PickedDate and the work date Today of every screen.
class TFrmCalander : public TForm {
    Q_OBJECT

public:
    explicit TFrmCalander(Terminal& terminal, QWidget* parent = nullptr);
    ~TFrmCalander() override;

protected:
    void FormShow() override;
    void reject() override;

private:
    void Calendar1PageChanged(int year, int month);
    void b_todayClick();
    void b_okClick();

    std::unique_ptr<Ui::TFrmCalander> ui;
};

} // namespace mvpda
