#include "frmmsg.h"

#include "ui_frmmsg.h"

#include "terminal/terminal.h"

#include <QFileInfo>
#include <QIcon>
#include <QKeyEvent>

namespace mvpda {

TFrmMsg::TFrmMsg(Terminal& terminal, QWidget* parent)
    : TForm(terminal, parent), ui(std::make_unique<Ui::TFrmMsg>()) {
    ui->setupUi(this);
    CloseOnEscape();
    connect(ui->b_ok, &QToolButton::clicked, this, &TFrmMsg::b_okClick);
    connect(ui->b_ok2, &QToolButton::clicked, this, &TFrmMsg::b_okClick);
    connect(ui->b_close, &QToolButton::clicked, this, &TFrmMsg::reject);
}

TFrmMsg::~TFrmMsg() = default;

void TFrmMsg::Prepare(const QString& text, bool question) {
    QString lines = text;
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    ui->MemoMsg->setPlainText(lines);
    ui->b_ok->setEnabled(true);
    ui->b_close->setEnabled(question);
}

void TFrmMsg::FormShow() {
    // The icon file may come or go while the program runs.
    const QString icon =
        terminal().NativePath(terminal().paths().userDir + QStringLiteral("aster.ico"));
    if (QFileInfo::exists(icon))
        ui->Image1->setPixmap(QIcon(icon).pixmap(32, 32));
    else
        ui->Image1->clear();
}

void TFrmMsg::b_okClick() {
    shared().DialogConfirmed = true;
    accept();
}

// Every way out but the confirm buttons: "취소", Esc, the window's close box.
void TFrmMsg::reject() {
    shared().DialogConfirmed = false;
    TForm::reject();
}

} // namespace mvpda
