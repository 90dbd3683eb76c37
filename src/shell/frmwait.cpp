#include "frmwait.h"

#include "ui_frmwait.h"

namespace mvpda {

TFrmWait::TFrmWait(Terminal& terminal, QWidget* parent)
    : TForm(terminal, parent), ui(std::make_unique<Ui::TFrmWait>()) {
    ui->setupUi(this);
    // The caller goes on working while the notice is up, but the notice covers the whole screen
    // and takes the input, as it does on the handheld. It must not be blocked by the modal screen
    // that showed it, or its button could not close it.
    setWindowModality(Qt::ApplicationModal);
    connect(ui->b_ok, &QToolButton::clicked, this, &TFrmWait::close);
}

TFrmWait::~TFrmWait() = default;

void TFrmWait::SetText(const QString& text) {
    ui->L_msg->setText(text);
}

} // namespace mvpda
